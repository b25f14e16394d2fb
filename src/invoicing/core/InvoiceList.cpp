/*
 * Selects, sorts and words the invoices of a list and sums its footer. filtered() sorts a copy of
 * the stored invoices and keeps those that accepts() lets through, looking names up in a
 * ClientNames made for that pass. The footer is summed from the list it is given, so it follows
 * the filter when handed the filtered list. FooterSums gathers amounts with their currencies and
 * builds the totals only when footer() is called.
 */
#include "invoicing/core/InvoiceList.h"

#include "invoicing/core/Overdue.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"

#include <QLocale>

namespace InvoiceList {

namespace {
const QString noClient = QStringLiteral("No client");
}

// Reads the clients once, so each row costs a lookup instead of a search. It keeps a pointer to
// the database, which must outlive it, and a client renamed later still has the old name here. If
// an id occurs twice, the first name wins.
ClientNames::ClientNames(const Database& db) : m_db(&db) {
    m_names.reserve(db.clients.size());
    for (const Client& client : db.clients)
        if (!m_names.contains(client.id))
            m_names.insert(client.id, client.name);
}

QString ClientNames::nameOf(const std::optional<QUuid>& clientId) const {
    if (!clientId)
        return noClient;
    if (auto live = m_names.constFind(*clientId); live != m_names.constEnd())
        return *live;
    // A client that is gone: its name as frozen on a sent document, found once.
    auto gone = m_gone.constFind(*clientId);
    // The fallback text is stored too, so a client with no known name is also searched for only
    // once.
    if (gone == m_gone.constEnd())
        gone = m_gone.insert(*clientId, m_db->knownClientName(clientId).value_or(noClient));
    return *gone;
}

// The search text is taken as one piece, spaces included: "logo design" must stand like that
// within a single field, not be spread over two.
bool matchesSearch(const Invoice& invoice, const QString& clientName, const QString& search) {
    if (search.isEmpty())
        return true;
    if (invoice.number.contains(search, Qt::CaseInsensitive) ||
        clientName.contains(search, Qt::CaseInsensitive))
        return true;
    for (const InvoiceLine& line : invoice.lines)
        if (line.description.contains(search, Qt::CaseInsensitive))
            return true;
    return false;
}

bool accepts(const Invoice& invoice, const InvoiceFilter& filter, const QString& clientName) {
    // An unset part of the filter accepts everything, and the parts that are set must all hold. An
    // invoice without a client never equals a set client id.
    if (filter.clientId && invoice.clientId != filter.clientId)
        return false;
    if (filter.status && invoice.status() != *filter.status)
        return false;
    return matchesSearch(invoice, clientName, filter.search);
}

// Latest issue date first, then the higher number in text order. Both comparisons are strict, so
// two equal invoices give false either way, as sorting requires.
bool listedBefore(const Invoice& a, const Invoice& b) {
    if (a.issueDate != b.issueDate)
        return a.issueDate > b.issueDate;
    return a.number > b.number;
}

RecordList<Invoice> ordered(const RecordList<Invoice>& invoices) {
    // Sorting a copy leaves the stored order alone, and the stable sort falls back on that order
    // for equal dates and numbers.
    RecordList<Invoice> list = invoices;
    list.stableSort(listedBefore);
    return list;
}

QList<Invoice> filtered(const Database& db, const InvoiceFilter& filter) {
    const ClientNames names(db);
    QList<Invoice> shown;
    for (const Invoice& invoice : ordered(db.invoices))
        if (accepts(invoice, filter, names.nameOf(invoice.clientId)))
            shown.append(invoice);
    return shown;
}

QString Footer::text() const {
    const QString dot = QStringLiteral(" \u00B7 ");
    return Fmt::count(count, QStringLiteral("invoice")) + dot + invoiced.text() +
           QStringLiteral(" invoiced") + dot + outstanding.text() + QStringLiteral(" outstanding");
}

FooterSums::Amounts FooterSums::Amounts::of(const Invoice& invoice) {
    // Only what has gone out counts as owed, even when an unsent one has a part payment.
    return {invoice.total(), invoice.isOwed() ? std::optional(invoice.balance()) : std::nullopt};
}

void FooterSums::add(const Invoice& invoice) {
    add(invoice, Amounts::of(invoice));
}

// Takes the amounts ready-made, so the invoice isn't totalled again; they must come from this same
// invoice.
void FooterSums::add(const Invoice& invoice, const Amounts& amounts) {
    // Counted before the void check: invoices of 100 and 100 and a void one of 50 read as 3
    // invoices with 200 invoiced.
    ++m_count;
    if (invoice.voided)
        return;
    const QString currency = invoice.currency(m_settings);
    m_invoiced.append({amounts.total, currency});
    if (amounts.owed)
        m_outstanding.append({*amounts.owed, currency});
}

Footer FooterSums::footer() const {
    const QString& home = m_settings.currencyCode;
    return Footer{m_count, CurrencyTotals(home, m_invoiced), CurrencyTotals(home, m_outstanding)};
}

Footer footer(const Database& db, const QList<Invoice>& shown) {
    FooterSums sums(db.settings);
    for (const Invoice& invoice : shown)
        sums.add(invoice);
    return sums.footer();
}

QString dateLine(const Invoice& invoice) {
    QString line = QStringLiteral("Issued ") + Fmt::day(invoice.issueDate) + QStringLiteral(" \u00B7 due ") +
                   Fmt::day(invoice.dueDate);
    // The days are added only for an overdue invoice, so one paid in full shows just its two
    // dates.
    if (Overdue::isOverdue(invoice))
        line += QStringLiteral(" \u00B7 ") + Fmt::count(invoice.daysOverdue(), QStringLiteral("day")) +
                QStringLiteral(" late");
    return line;
}

QString totalText(const Invoice& invoice, const Settings& settings) {
    return Fmt::money(invoice.total(), invoice.currency(settings));
}

std::optional<QString> balanceDueText(const Invoice& invoice, const Settings& settings) {
    const double balance = invoice.balance();
    // With 100 paid of 290 this reads 190 due. With nothing paid the balance would only repeat the
    // total, and once it is paid off there is nothing left to show.
    if (!(invoice.paid() > 0) || !(balance > 0))
        return std::nullopt;
    return Fmt::money(balance, invoice.currency(settings)) + QStringLiteral(" due");
}

QString emptyWhat() {
    return QStringLiteral("invoices");
}

QString emptyText() {
    return QStringLiteral("Create one with the + button.");
}

} // namespace InvoiceList
