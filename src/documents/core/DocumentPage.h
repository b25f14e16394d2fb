#pragma once

#include "documents/core/DocumentRow.h"

#include <QList>
#include <QString>

// What one printed page of an invoice or quote holds. A plain value: copy and change it freely.
struct DocumentPage {
    int number = 1; // from 1
    int count = 1;  // pages of the document
    QList<DocumentRow> rows;
    bool totals = false;
    QString notes; // the part of the notes on this page; empty for none
    bool notesTitle = false;
    bool closing = false; // payment details or acceptance, and the footer

    // The one page that holds a whole document: every line as one row (each a new row), the
    // totals, all the notes under their title, and the closing block.
    static DocumentPage whole(const QList<InvoiceLine>& lines, const QString& notes);
};
