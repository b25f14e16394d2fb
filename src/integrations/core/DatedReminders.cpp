/*
 * Turns recurring invoices and part payments not yet invoiced into notifications timed for nine in
 * the morning, local time, on the day they fall due. Both public lists come from one scan and
 * differ in the delivery times they accept: one takes times still ahead within a horizon, the
 * other takes today's times already reached, so at a given moment no reminder is in both. Two
 * small helpers build the key and identifier that stand for a whole day.
 */
#include "integrations/core/Reminders.h"

#include "integrations/core/UpperId.h"
#include "model/core/Database.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"

#include <algorithm>

namespace {
namespace DatedRemindersFile {

// 9:00 on the local day of `date`; invalid when the clock skips that hour there.
QDateTime nineOn(const QDateTime& date) {
    const QDateTime nine(date.toLocalTime().date(), QTime(9, 0));
    // Qt can answer a skipped hour with a shifted time that still counts as valid, so the clock
    // reading is compared too.
    return nine.isValid() && nine.time() == QTime(9, 0) ? nine : QDateTime();
}

// The local day ends each identifier, as in 20250309, so moving a due date to another day gives
// the reminder a new identifier.
QString stamp(const QDateTime& delivery) {
    return delivery.toLocalTime().date().toString(QStringLiteral("yyyyMMdd"));
}

// Every dated reminder the workspace asks for, in the order of the rules: recurring invoices,
// then part payments, each in workspace order; `keep` chooses by delivery time.
template <class Keep> QList<Reminders::Dated> candidates(const Database& db, const Keep& keep) {
    QList<Reminders::Dated> out;
    for (const RecurringInvoice& recurring : db.recurring) {
        // An end date equal to the next date still counts; only an earlier one rules the invoice
        // out.
        if (!recurring.active || !recurring.isReadyToInvoice() ||
            (recurring.endDate && *recurring.endDate < recurring.nextDate))
            continue;
        const QDateTime delivery = nineOn(recurring.nextDate);
        if (!delivery.isValid() || !keep(delivery))
            continue;
        const QString label = recurring.name.isEmpty()
                                  ? QStringLiteral("A recurring invoice")
                                  : QStringLiteral("“") + Fmt::named(recurring.name) + QStringLiteral("”");
        const std::optional<QString> client = db.knownClientName(recurring.clientId);
        out.append({QStringLiteral("dated-recurring-") + upperId(recurring.id) + u'-' + stamp(delivery),
                    delivery,
                    {QStringLiteral("Recurring invoice due today"),
                     label + (client ? QStringLiteral(" for ") + Fmt::named(*client) : QString()) +
                         QStringLiteral(". Open Tamrel Studio to check the draft, then send it."),
                     QStringLiteral("invoices")}});
    }
    for (const Project& project : db.projects) {
        if (!isOpen(project.status))
            continue;
        for (const ScheduledPayment& payment : project.payments) {
            if (payment.invoiceId || payment.amount <= 0)
                continue;
            const QDateTime delivery = nineOn(payment.dueDate);
            if (!delivery.isValid() || !keep(delivery))
                continue;
            const QString label =
                payment.label.isEmpty() ? QStringLiteral("Payment") : Fmt::named(payment.label);
            out.append({QStringLiteral("dated-payment-") + upperId(payment.id) + u'-' + stamp(delivery),
                        delivery,
                        {QStringLiteral("Part payment due today"),
                         label + QStringLiteral(" for ") + Fmt::named(project.name) + QStringLiteral(" (") +
                             Fmt::money(payment.amount, db.settings.currencyCode) +
                             QStringLiteral("). Create the invoice, check it, then send it."),
                         QStringLiteral("project:") + upperId(project.id)}});
        }
    }
    // Deliveries on one day share the same nine o'clock, so ties are common; a stable sort keeps
    // recurring invoices ahead of payments there.
    std::stable_sort(out.begin(), out.end(),
                     [](const Reminders::Dated& a, const Reminders::Dated& b) { return a.date < b.date; });
    return out;
}

} // namespace DatedRemindersFile
} // namespace

QList<Reminders::Dated> Reminders::datedItems(const Database& db, const QDateTime& now) {
    QDateTime horizon = DayRules::adding(now, horizonDays);
    // With the horizon at now, no delivery can be both after and before it, so the list comes out
    // empty.
    if (!horizon.isValid())
        horizon = now;
    QList<Dated> out = DatedRemindersFile::candidates(
        db, [&](const QDateTime& delivery) { return delivery > now && delivery < horizon; });
    // The list is sorted by now, so the cut drops the latest reminders.
    if (out.size() > maxDated)
        out.resize(maxDated);
    return out;
}

// Before nine this is empty. A delivery at exactly now belongs here, since datedItems takes
// strictly later ones. No cap is applied.
QList<Reminders::Dated> Reminders::dueToday(const Database& db, const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    return DatedRemindersFile::candidates(db, [&](const QDateTime& delivery) {
        return delivery <= now && delivery.toLocalTime().date() == today;
    });
}

double Reminders::dayKey(const QDateTime& moment) {
    return double(moment.toLocalTime().date().startOfDay().toSecsSinceEpoch());
}

QString Reminders::dailyId(double key) {
    // The key goes through an integer because QString::number would shorten a double to six
    // digits: 1700000000 gives "daily-1700000000.0", not "daily-1.7e+09".
    return QStringLiteral("daily-") + QString::number(qint64(key)) + QStringLiteral(".0");
}
