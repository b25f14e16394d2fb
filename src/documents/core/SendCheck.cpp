/*
 * Builds the list of warnings shown before an invoice or quote is e-mailed, and turns that list
 * into a yes-or-no decision. Both kinds of document go through the same recipient, total, line and
 * settings checks, then the number checks; invoices get one more about payment details. The checks
 * only read the store and append sentences, so their order here is the order the user sees. An
 * empty list is what lets goAhead skip the alert.
 */
#include "documents/core/SendCheck.h"

#include "documents/core/Mailer.h"
#include "documents/core/SentDocuments.h"
#include "model/core/Currency.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "store/core/Numbering.h"
#include "store/core/Store.h"

namespace SendCheck {

namespace {

// Spaces, tabs and the other space separators, but not line breaks.
bool blankWithoutLineBreaks(const QString& text) {
    // Empty text counts as blank. A line break is a control character, not a space separator, so a
    // text holding just "\n" does not.
    for (const QChar c : text)
        if (c != u'\t' && c.category() != QChar::Separator_Space)
            return false;
    return true;
}

// Spaces and line breaks alike.
bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

QStringList common(const std::optional<Client>& client, double total, const QString& currency,
                   const QList<InvoiceLine>& lines, const Settings& settings) {
    QStringList out;
    // One chain, so at most one sentence concerns the recipient. The contact declared in the
    // second condition stays in scope for the third, which is reached only when it holds a value.
    if (!client)
        out << QStringLiteral("No client is chosen.");
    else if (const auto contact = client->billingContact(); !contact)
        out << Fmt::named(client->name) +
                   QStringLiteral(" has no contact with an email address, so you'd need to type one in.");
    else if (!Mailer::isAddress(Mailer::trimmedAddress(contact->email)))
        // The e-mail program would open with no one to send to.
        out << QStringLiteral("The email address \u201C") + Fmt::named(contact->email) +
                   QStringLiteral("\u201D of ") + Fmt::named(client->name) +
                   QStringLiteral(" can't be used, so you'd need to type one in.");

    // Stated in the document's own currency: a euro invoice of nothing reads "€0.00".
    if (total <= 0)
        out << QStringLiteral("The total is ") + Fmt::money(total, currency) + QLatin1Char('.');

    for (const InvoiceLine& line : lines) {
        // Any nonzero amount counts, so an undescribed discount of 1 × -50 is reported while 3 × 0
        // is not. The loop stops at the first hit to give one sentence however many lines match.
        if (line.quantity * line.unitPrice != 0 && blank(line.description)) {
            out << QStringLiteral("A line has a price but no description.");
            break;
        }
    }

    if (blankWithoutLineBreaks(settings.businessName) ||
        settings.businessName == Settings::defaultBusinessName())
        out << QStringLiteral("Your business name isn't set: add it in Settings.");

    if (Currency::key(settings.currencyCode) != u"USD" && blankWithoutLineBreaks(settings.vatNumber)) {
        for (const InvoiceLine& line : lines) {
            // Tested line by line, not on the sum: 2 × 50 at 20 gives 20 and warns, and an
            // opposite line of -20 would not cancel it. Lines with a zero rate or zero amount
            // charge nothing.
            if (line.quantity * line.unitPrice * line.vatRate / 100 != 0) {
                out << QStringLiteral("It charges ") + TaxName::taxWord(settings) +
                           QStringLiteral(", but there's no ") + TaxName::tax(settings) +
                           QStringLiteral(" number in Settings. If you're not registered, set the tax on "
                                          "each line to 0.");
                break;
            }
        }
    }
    return out;
}

} // namespace

namespace {

// The shared checks, then the number: missing, or repeated (as stored) by another document.
template <class Document>
QStringList documentProblems(const Document& document, const Store& store, const QString& word) {
    const Database& db = store.db();
    QStringList out = common(SentDocuments::recipient(db, document), document.total(),
                             document.currency(db.settings), document.lines, db.settings);
    if (blankWithoutLineBreaks(document.number))
        out << QStringLiteral("It has no ") + word + QStringLiteral(" number.");
    if (Numbering::isDuplicate(store.db(), document))
        out << QStringLiteral("Another ") + word + QStringLiteral(" is already numbered ") + document.number +
                   QLatin1Char('.');
    return out;
}

} // namespace

QStringList problems(const Invoice& invoice, const Store& store) {
    QStringList out = documentProblems(invoice, store, QStringLiteral("invoice"));
    const Settings& s = store.db().settings;
    // Any one of the three is enough to pay by, so the warning needs all of them blank.
    if (blankWithoutLineBreaks(s.accountNumber) && blankWithoutLineBreaks(s.iban) &&
        blankWithoutLineBreaks(s.paymentLink))
        out << QStringLiteral("It doesn't say how to pay: add bank details or a payment link in Settings.");
    return out;
}

QStringList problems(const Quote& quote, const Store& store) {
    return documentProblems(quote, store, QStringLiteral("quote"));
}

QString confirmMessage(const QString& number) {
    return QStringLiteral("Check ") + number + QStringLiteral(" before you send it");
}

QString confirmText(const QStringList& problems) {
    QStringList lines;
    lines.reserve(problems.size());
    for (const QString& problem : problems)
        lines << QStringLiteral("\u2022 ") + problem;
    return lines.join(QLatin1Char('\n'));
}

QString confirmButton() {
    return QStringLiteral("Email Anyway");
}

bool goAhead(const QStringList& problems, const QString& number, const Confirm& confirm) {
    if (problems.isEmpty())
        return true;
    // Calling an empty std::function throws, so it is tested first; with problems found and no way
    // to ask, the answer is no.
    return confirm && confirm(confirmMessage(number), confirmText(problems), confirmButton());
}

} // namespace SendCheck
