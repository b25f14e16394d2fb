/*
 * Works out the amounts, texts and order of recurring templates, and makes the changes the screens
 * ask for. Reading functions take the database; changing ones go through Store::update, where
 * returning false reports that nothing was changed. Drafts themselves are made by Recurring, after
 * which createDueInvoices looks for templates still due. For a retainer project, canSetUpRetainer
 * holds the conditions and recurringForRetainer applies them again before it adds a template.
 */
#include "invoicing/core/RecurringTemplates.h"

#include "invoicing/core/Recurring.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QLocale>

#include <algorithm>

double RecurringTemplates::amount(const RecurringInvoice& tmpl) {
    double sum = 0;
    // Tax is added line by line because each line has its own rate: 2 at 50 with 20% gives 100 +
    // 20 = 120.
    for (const InvoiceLine& line : tmpl.lines) {
        const double net = line.quantity * line.unitPrice;
        sum += net + net * line.vatRate / 100;
    }
    return sum;
}

QString RecurringTemplates::amountText(const Database& db, const RecurringInvoice& tmpl) {
    return Fmt::money(amount(tmpl), db.settings.currencyCode);
}

QString RecurringTemplates::title(const Database& db, const RecurringInvoice& tmpl) {
    return tmpl.name.isEmpty() ? Lookups::clientName(db, tmpl.clientId) : tmpl.name;
}

QString RecurringTemplates::caption(const Database& db, const RecurringInvoice& tmpl) {
    return Fmt::named(Lookups::clientName(db, tmpl.clientId)) + QStringLiteral(" · ") +
           label(tmpl.frequency) + QStringLiteral(" · next ") + Fmt::day(tmpl.nextDate);
}

QList<RecurringInvoice> RecurringTemplates::byNextDate(const Database& db) {
    QList<RecurringInvoice> out;
    for (const RecurringInvoice& tmpl : db.recurring)
        out.append(tmpl);
    // The stable sort keeps templates with equal dates in stored order, so their rows don't swap
    // places between refreshes.
    std::stable_sort(out.begin(), out.end(), [](const RecurringInvoice& a, const RecurringInvoice& b) {
        return a.nextDate < b.nextDate;
    });
    return out;
}

QUuid RecurringTemplates::addNew(Store& store) {
    // Created outside the change so that its id can still be returned afterwards; the tax rate and
    // layout have to wait for the settings inside it.
    RecurringInvoice tmpl = RecurringInvoice::create();
    store.update([&](Database& db) {
        tmpl.lines = {InvoiceLine::create(QStringLiteral("Monthly retainer"), 1, 0, db.settings.defaultVAT)};
        tmpl.template_ = db.settings.defaultTemplate;
        db.recurring.append(tmpl);
    });
    return tmpl.id;
}

void RecurringTemplates::setActive(Store& store, const QUuid& id, bool active) {
    store.update([&](Database& db) {
        // The const lookup comes first, so the template is opened for editing only when its state
        // really differs. A missing template or an unchanged state ends as no change.
        const RecurringInvoice* found = std::as_const(db.recurring).byId(id);
        if (!found || found->active == active)
            return false;
        db.recurring.editById(id)->active = active;
        return true;
    });
}

QList<RecurringInvoice> RecurringTemplates::stuck(const Database& db, const QDateTime& now) {
    QList<RecurringInvoice> out;
    // The date test matches the one in Recurring::run: a template due exactly at `now` counts as
    // due.
    for (const RecurringInvoice& tmpl : db.recurring)
        if (tmpl.active && tmpl.nextDate <= now && !tmpl.isReadyToInvoice())
            out.append(tmpl);
    return out;
}

QString RecurringTemplates::runMessage(int created, const QList<RecurringInvoice>& stuck) {
    // The stuck sentence starts with a space because it is always added after another sentence.
    // With nothing created and one nameless template stuck, the result is "No invoices were made.
    // An unnamed one is due but needs a client and a price first."
    QString stuckSentence;
    if (!stuck.isEmpty()) {
        QStringList names;
        for (const RecurringInvoice& tmpl : stuck)
            names.append(tmpl.name.isEmpty()
                             ? QStringLiteral("An unnamed one")
                             : QStringLiteral("“") + Fmt::named(tmpl.name) + QStringLiteral("”"));
        const bool one = stuck.size() == 1;
        stuckSentence = QLatin1Char(' ') + names.join(QStringLiteral(", ")) +
                        (one ? QStringLiteral(" is") : QStringLiteral(" are")) + QStringLiteral(" due but ") +
                        (one ? QStringLiteral("needs") : QStringLiteral("need")) +
                        QStringLiteral(" a client and a price first.");
    }
    if (created >= 1)
        return QStringLiteral("Created ") + Fmt::count(created, QStringLiteral("draft invoice")) +
               QStringLiteral(". Find them under Invoices.") + stuckSentence;
    if (!stuck.isEmpty())
        return QStringLiteral("No invoices were made.") + stuckSentence;
    return QStringLiteral("No recurring invoices are due yet.");
}

QString RecurringTemplates::createDueInvoices(Store& store, const QDateTime& now) {
    // The run has to come before the stuck check: it moves invoiced templates on to later dates,
    // and the check must see the database as the run left it.
    const int created = Recurring::generateInvoices(store, now);
    return runMessage(created, stuck(store.db(), now));
}

QString RecurringTemplates::eachInvoiceText(const Database& db, const RecurringInvoice& tmpl) {
    return QStringLiteral("Each invoice: ") + amountText(db, tmpl) + QStringLiteral(" including ") +
           TaxName::taxWord(db.settings) +
           QStringLiteral(". On each date a draft is created for you to review and email.");
}

QList<Invoice> RecurringTemplates::createdSoFar(const Database& db, const QUuid& recurringId) {
    QList<Invoice> out;
    for (const Invoice& invoice : db.invoices)
        if (invoice.recurringId == recurringId)
            out.append(invoice);
    // The comparison is reversed to put the newest first; invoices with equal issue dates stay in
    // stored order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Invoice& a, const Invoice& b) { return a.issueDate > b.issueDate; });
    return out;
}

std::optional<RecurringInvoice> RecurringTemplates::forProject(const Database& db, const QUuid& projectId) {
    for (const RecurringInvoice& tmpl : db.recurring)
        if (tmpl.projectId == projectId)
            return tmpl;
    return std::nullopt;
}

bool RecurringTemplates::canSetUpRetainer(const Database& db, const Project& project) {
    // Having a client id isn't enough, since the client it points to may no longer exist.
    return project.budget > 0 && project.clientId && db.clients.byId(*project.clientId);
}

QDateTime RecurringTemplates::firstRetainerDate(const QDateTime& today) {
    const QDate day = today.toLocalTime().date();
    // Going to day 1 before adding the month avoids short months: 31 January becomes 1 January,
    // then 1 February. 15 December 2024 gives 1 January 2025. startOfDay picks the first valid
    // moment where midnight is skipped by a clock change.
    const QDateTime next = QDate(day.year(), day.month(), 1).addMonths(1).startOfDay();
    if (next.isValid())
        return next.toUTC();
    // Reached only when no valid date came out above; `today` itself is the last resort, so a
    // valid input never gives an invalid result.
    const QDateTime later = today.addDays(30);
    return later.isValid() ? later : today;
}

std::optional<QUuid> RecurringTemplates::recurringForRetainer(Store& store, const QUuid& projectId,
                                                              const QDateTime& today) {
    std::optional<QUuid> made;
    store.update([&](Database& db) {
        // Looked up inside the change, so the conditions are tested on the same data the template
        // is added to. On refusal `made` stays empty, which is what the caller gets back.
        const Project* project = std::as_const(db.projects).byId(projectId);
        if (!project || !canSetUpRetainer(db, *project))
            return false;
        RecurringInvoice tmpl = RecurringInvoice::create();
        tmpl.name = project->name;
        tmpl.clientId = project->clientId;
        tmpl.projectId = project->id;
        // The fee is entered as a net price, and tax comes on top: a budget of 300 at 20% shows as
        // 360 in amountText.
        tmpl.lines = {InvoiceLine::create(project->name, 1, project->budget, db.settings.defaultVAT)};
        tmpl.template_ = db.settings.defaultTemplate;
        tmpl.frequency = Frequency::monthly;
        tmpl.nextDate = firstRetainerDate(today);
        db.recurring.append(tmpl);
        made = tmpl.id;
        return true;
    });
    return made;
}

QString RecurringTemplates::retainerLinkText(const Database& db, const RecurringInvoice& tmpl) {
    // A paused template shows no date, because no draft will be made on it.
    return amountText(db, tmpl) + QLatin1Char(' ') + rawValue(tmpl.frequency) + QStringLiteral(", ") +
           (tmpl.active ? QStringLiteral("next ") + Fmt::day(tmpl.nextDate) : QStringLiteral("paused"));
}

// The second text asks for the two things canSetUpRetainer tests, a client and a fee.
QString RecurringTemplates::retainerCaption(bool canSetUp) {
    return canSetUp
               ? QStringLiteral("The monthly fee isn't invoiced by itself. Set up a monthly invoice and a "
                                "draft is made for you each month.")
               : QStringLiteral("The monthly fee isn't invoiced by itself. Choose a client and enter the "
                                "fee, then set up a monthly invoice here.");
}
