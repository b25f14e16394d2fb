/*
 * Hands out invoice, quote and project numbers and spots repeated ones. For invoices and quotes,
 * the numbers of current and binned documents are gathered in one comparable form, and the stored
 * counter is stepped past them until a formatted number is free. Projects are numbered in bulk
 * instead, on a copy of the database that replaces the current one in a single step.
 */
#include "store/core/Store.h"

#include <algorithm>

// Both sides of a comparison must pass through here, so that " INV-7" and "inv-7" count as the
// same number.
QString Store::comparisonForm(const QString& number) {
    return number.trimmed().toLower();
}

// Padding is a minimum width: with prefix "A-" and padding 4, counter 7 gives "A-0007", while
// 12345 keeps all its digits.
QString Store::numberFrom(const QString& prefix, qint64 counter, int padding) const {
    QString digits = QString::number(counter);
    if (padding > digits.size())
        digits.prepend(QString(padding - digits.size(), QLatin1Char('0')));
    return prefix + digits;
}

// The callers below treat these titles as numbers, so a binned document's number isn't given out
// again.
QStringList Store::binnedNumbers(BinKind kind) const {
    QStringList titles;
    for (const BinItem& item : m_db.bin)
        if (item.kind == kind)
            titles.append(item.title);
    return titles;
}

namespace {
template <class Document> QSet<QString> usedNumbers(const QList<Document>& documents, const QStringList& binned) {
    QSet<QString> used;
    used.reserve(documents.size() + binned.size());
    for (const Document& document : documents)
        used.insert(Store::comparisonForm(document.number));
    for (const QString& title : binned)
        used.insert(Store::comparisonForm(title));
    return used;
}

template <class Document> bool repeatsNumber(const QList<Document>& documents, const Document& edited) {
    const QString key = Store::comparisonForm(edited.number);
    // Documents without a number never count as repeats of each other.
    if (key.isEmpty())
        return false;
    return std::any_of(documents.begin(), documents.end(), [&](const Document& other) {
        // Skipping the document's own id lets a stored one be checked while it is edited.
        return other.id != edited.id && Store::comparisonForm(other.number) == key;
    });
}
} // namespace

QSet<QString> Store::usedInvoiceNumbers() const {
    return usedNumbers(m_db.invoices, binnedNumbers(BinKind::invoice));
}

QSet<QString> Store::usedQuoteNumbers() const {
    return usedNumbers(m_db.quotes, binnedNumbers(BinKind::quote));
}

// Without `consume` the counter stays put, so this works as a preview. With counter 5 and numbers
// 5 and 6 in use, it returns number 7, and consuming stores 8.
QString Store::nextInvoiceNumber(bool consume) {
    const Settings& settings = m_db.settings;
    const QSet<QString> used = usedInvoiceNumbers();
    qint64 n = settings.nextInvoiceNumber;
    while (used.contains(comparisonForm(numberFrom(settings.invoicePrefix, n, settings.padding()))))
        ++n;
    const QString number = numberFrom(settings.invoicePrefix, n, settings.padding());
    if (consume)
        update([n](Database& db) { db.settings.nextInvoiceNumber = n + 1; });
    return number;
}

QString Store::nextQuoteNumber(bool consume) {
    const QuoteSettings& quotes = m_db.quoteSettings;
    // Quotes have their own prefix and counter but share the padding of the general settings.
    const int padding = m_db.settings.padding();
    const QSet<QString> used = usedQuoteNumbers();
    qint64 n = quotes.nextNumber;
    while (used.contains(comparisonForm(numberFrom(quotes.prefix, n, padding))))
        ++n;
    const QString number = numberFrom(quotes.prefix, n, padding);
    if (consume)
        update([n](Database& db) { db.quoteSettings.nextNumber = n + 1; });
    return number;
}

bool Store::isDuplicate(const Invoice& invoice) const {
    return repeatsNumber(m_db.invoices, invoice);
}

bool Store::isDuplicate(const Quote& quote) const {
    return repeatsNumber(m_db.quotes, quote);
}

void Store::numberProjects() {
    const QList<Project>& projects = m_db.projects;
    QSet<QString> taken;
    QList<qsizetype> unnumbered;
    for (qsizetype i = 0; i < projects.size(); ++i) {
        const auto& number = projects[i].number;
        // The first project in list order keeps a number; a later one with the same number is
        // numbered anew.
        if (number && !number->isEmpty() && !taken.contains(*number))
            taken.insert(*number);
        else
            unnumbered.append(i);
    }
    if (unnumbered.isEmpty())
        return;
    // Oldest projects get the lowest numbers; those created at the same time keep their list
    // order.
    std::stable_sort(unnumbered.begin(), unnumbered.end(),
                     [&](qsizetype a, qsizetype b) { return projects[a].createdAt < projects[b].createdAt; });

    Database next = m_db;
    qint64 counter = next.studio.nextProjectNumber;
    const QString prefix = next.studio.projectPrefix;
    for (qsizetype index : unnumbered) {
        QString candidate;
        do {
            candidate = numberFrom(prefix, counter, 4);
            // Raised even when the candidate is taken, so the counter saved afterwards lies past
            // every number tried.
            ++counter;
        } while (taken.contains(candidate));
        taken.insert(candidate);
        next.projects[index].number = candidate;
    }
    next.studio.nextProjectNumber = counter;
    setDb(next);
}
