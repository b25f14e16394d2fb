/*
 * Gives out numbers for invoices, quotes and projects. For invoices and quotes, the numbers in use
 * are gathered from live documents and the bin, and the counter is advanced until its number is
 * free. The next functions only report that number, while the take functions also store the
 * counter after it. Projects work differently: numberProjects() repairs the whole list in one
 * pass, comparing numbers exactly and not looking in the bin.
 */
#include "store/core/Numbering.h"

#include "store/core/Store.h"

#include <algorithm>

namespace {
// Padding is a minimum width and never cuts digits: with prefix "A-" and padding 4, counter 7
// gives "A-0007" and 12345 gives "A-12345".
QString numberFrom(const QString& prefix, qint64 counter, int padding) {
    QString digits = QString::number(counter);
    if (padding > digits.size())
        digits.prepend(QString(padding - digits.size(), QLatin1Char('0')));
    return prefix + digits;
}

// The title of a binned invoice or quote is treated as its number.
QStringList binnedNumbers(const Database& db, BinKind kind) {
    QStringList titles;
    for (const BinItem& item : db.bin)
        if (item.kind == kind)
            titles.append(item.title);
    return titles;
}

template <class Document>
QSet<QString> usedNumbers(const RecordList<Document>& documents, const QStringList& binned) {
    QSet<QString> used;
    used.reserve(documents.size() + binned.size());
    for (const Document& document : documents)
        used.insert(Numbering::comparisonForm(document.number));
    for (const QString& title : binned)
        used.insert(Numbering::comparisonForm(title));
    return used;
}

// The document's own id is skipped, so a saved document doesn't clash with itself. Only live
// documents are compared here, not the bin.
template <class Document> bool repeatsNumber(const RecordList<Document>& documents, const Document& edited) {
    const QString key = Numbering::comparisonForm(edited.number);
    if (key.isEmpty())
        return false;
    return std::any_of(documents.begin(), documents.end(), [&](const Document& other) {
        return other.id != edited.id && Numbering::comparisonForm(other.number) == key;
    });
}

// The first counter value from `counter` on whose number is not used.
qint64 freeCounter(const QSet<QString>& used, const QString& prefix, qint64 counter, int padding) {
    // This ends because the set is finite and each counter value makes a different number.
    // Starting at 5 with the numbers for 5 and 6 used, it returns 7.
    while (used.contains(Numbering::comparisonForm(numberFrom(prefix, counter, padding))))
        ++counter;
    return counter;
}

qint64 freeInvoiceCounter(const Database& db) {
    const Settings& settings = db.settings;
    return freeCounter(Numbering::usedInvoiceNumbers(db), settings.invoicePrefix, settings.nextInvoiceNumber,
                       settings.padding());
}

qint64 freeQuoteCounter(const Database& db) {
    return freeCounter(Numbering::usedQuoteNumbers(db), db.quoteSettings.prefix, db.quoteSettings.nextNumber,
                       db.settings.padding());
}
} // namespace

QString Numbering::comparisonForm(const QString& number) {
    return number.trimmed().toLower();
}

QSet<QString> Numbering::usedInvoiceNumbers(const Database& db) {
    return usedNumbers(db.invoices, binnedNumbers(db, BinKind::invoice));
}

QSet<QString> Numbering::usedQuoteNumbers(const Database& db) {
    return usedNumbers(db.quotes, binnedNumbers(db, BinKind::quote));
}

QString Numbering::nextInvoiceNumber(const Database& db) {
    return numberFrom(db.settings.invoicePrefix, freeInvoiceCounter(db), db.settings.padding());
}

QString Numbering::nextQuoteNumber(const Database& db) {
    return numberFrom(db.quoteSettings.prefix, freeQuoteCounter(db), db.settings.padding());
}

QString Numbering::takeInvoiceNumber(Database& db) {
    const qint64 n = freeInvoiceCounter(db);
    // The counter is set from the number found, not raised by one: if it was 5 and 7 was the first
    // free value, it becomes 8.
    db.settings.nextInvoiceNumber = n + 1;
    return numberFrom(db.settings.invoicePrefix, n, db.settings.padding());
}

QString Numbering::takeQuoteNumber(Database& db) {
    const qint64 n = freeQuoteCounter(db);
    db.quoteSettings.nextNumber = n + 1;
    return numberFrom(db.quoteSettings.prefix, n, db.settings.padding());
}

namespace {
// The next number; taken as one change when `consume` is set.
QString nextNumber(Store& store, bool consume, QString (*next)(const Database&), QString (*take)(Database&)) {
    // Without `consume` nothing is reserved, so asking twice with no change in between gives the
    // same number.
    if (!consume)
        return next(store.db());
    QString number;
    store.update([&](Database& db) { number = take(db); });
    return number;
}
} // namespace

QString Numbering::nextInvoiceNumber(Store& store, bool consume) {
    // Both names are overloaded or passed as function pointers; the parameter types of
    // nextNumber() select the versions that work on a Database.
    return nextNumber(store, consume, nextInvoiceNumber, takeInvoiceNumber);
}

QString Numbering::nextQuoteNumber(Store& store, bool consume) {
    return nextNumber(store, consume, nextQuoteNumber, takeQuoteNumber);
}

bool Numbering::isDuplicate(const Database& db, const Invoice& invoice) {
    return repeatsNumber(db.invoices, invoice);
}

bool Numbering::isDuplicate(const Database& db, const Quote& quote) {
    return repeatsNumber(db.quotes, quote);
}

bool Numbering::needsProjectNumbers(const Database& db) {
    QSet<QString> numbers;
    for (const Project& project : db.projects) {
        if (!project.number)
            return true;
        numbers.insert(*project.number);
    }
    // The set drops repeats: numbers P1, P1 and P2 leave two entries for three projects, so the
    // result is true.
    return numbers.size() < db.projects.size();
}

bool Numbering::numberProjects(Database& db) {
    // Reading goes through a const view, leaving the write access to the assignment near the end.
    const RecordList<Project>& projects = std::as_const(db.projects);
    QSet<QString> taken;
    QList<qsizetype> unnumbered;
    for (qsizetype i = 0; i < projects.size(); ++i) {
        const auto& number = projects[i].number;
        // The first project in list order keeps a repeated number; later holders are queued for a
        // new one.
        if (number && !number->isEmpty() && !taken.contains(*number))
            taken.insert(*number);
        else
            unnumbered.append(i);
    }
    if (unnumbered.isEmpty())
        return false;
    // Positions are sorted, not projects, so the list keeps its order. Projects created at the
    // same time are numbered in list order.
    std::stable_sort(unnumbered.begin(), unnumbered.end(),
                     [&](qsizetype a, qsizetype b) { return projects[a].createdAt < projects[b].createdAt; });

    qint64 counter = db.studio.nextProjectNumber;
    const QString prefix = db.studio.projectPrefix;
    for (qsizetype index : unnumbered) {
        QString candidate;
        // The counter moves past every candidate, used or not. With prefix "P", counter 3 and
        // P0003 taken, the project gets P0004 and the counter ends at 5. The width here is fixed
        // at 4 and doesn't follow the padding setting.
        do {
            candidate = numberFrom(prefix, counter, 4);
            ++counter;
        } while (taken.contains(candidate));
        taken.insert(candidate);
        db.projects[index].number = candidate;
    }
    db.studio.nextProjectNumber = counter;
    return true;
}

void Numbering::numberProjects(Store& store) {
    // The result is passed on so that update() learns whether anything was changed.
    store.update([](Database& db) { return numberProjects(db); });
}
