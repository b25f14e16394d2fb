/*
 * Turns invoice lines and notes into a single page value; each call makes new row ids, so rows
 * from two calls never compare equal.
 */
#include "documents/core/DocumentPage.h"

DocumentPage DocumentPage::whole(const QList<InvoiceLine>& lines, const QString& notes) {
    DocumentPage page;
    page.rows.reserve(lines.size());
    for (const InvoiceLine& line : lines)
        page.rows.append(DocumentRow{QUuid::createUuid(), line.description, line});
    page.totals = true;
    page.notes = notes;
    page.notesTitle = true;
    page.closing = true;
    return page;
}
