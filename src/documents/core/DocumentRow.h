#pragma once

#include "model/core/InvoiceLine.h"

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>

// One row of a page's lines table: a whole line, or one piece of a line split over pages.
struct DocumentRow {
    QUuid id = QUuid::createUuid(); // every row made is a new row, whatever it shows
    QString text;
    // The line whose figures the row shows; absent on the later pieces of a split line.
    std::optional<InvoiceLine> line;

    // Rows are told apart by id alone.
    friend bool operator==(const DocumentRow& a, const DocumentRow& b) { return a.id == b.id; }
    friend size_t qHash(const DocumentRow& row, size_t seed = 0) { return qHash(row.id, seed); }
};
