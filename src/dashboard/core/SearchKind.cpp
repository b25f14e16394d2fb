/*
 * Gives the fixed English word and the symbol name for a kind of search hit. Both functions are
 * plain switches that list each kind and share one shape: the kinds return from inside the switch,
 * except expense, which leaves it for the return at the end.
 */
#include "dashboard/core/SearchKind.h"

QString label(SearchKind kind) {
    switch (kind) {
    case SearchKind::client:
        return QStringLiteral("Client");
    case SearchKind::project:
        return QStringLiteral("Project");
    case SearchKind::task:
        return QStringLiteral("Task");
    case SearchKind::invoice:
        return QStringLiteral("Invoice");
    case SearchKind::quote:
        return QStringLiteral("Quote");
    case SearchKind::recurring:
        return QStringLiteral("Recurring invoice");
    case SearchKind::supplier:
        return QStringLiteral("Subcontractors");
    case SearchKind::note:
        return QStringLiteral("Note");
    case SearchKind::login:
        return QStringLiteral("Login");
    case SearchKind::file:
        return QStringLiteral("File");
    // Expense breaks out so that the function ends in a return whatever the value. A kind added to
    // the enum without a case here would take the same way out and be labelled "Expense".
    case SearchKind::expense:
        break;
    }
    return QStringLiteral("Expense");
}

QString symbol(SearchKind kind) {
    switch (kind) {
    case SearchKind::client:
        return QStringLiteral("person.crop.rectangle");
    case SearchKind::project:
        return QStringLiteral("folder");
    case SearchKind::task:
        return QStringLiteral("checklist");
    case SearchKind::invoice:
        return QStringLiteral("doc.text");
    case SearchKind::quote:
        return QStringLiteral("doc.text.magnifyingglass");
    case SearchKind::recurring:
        return QStringLiteral("arrow.triangle.2.circlepath");
    case SearchKind::supplier:
        return QStringLiteral("shippingbox");
    case SearchKind::note:
        return QStringLiteral("note.text");
    case SearchKind::login:
        return QStringLiteral("key");
    case SearchKind::file:
        return QStringLiteral("doc");
    // As in label(), a kind with no case of its own would get the expense symbol.
    case SearchKind::expense:
        break;
    }
    return QStringLiteral("cart");
}
