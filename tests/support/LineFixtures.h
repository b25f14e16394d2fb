#pragma once

#include "TestSupport.h"

#include "model/core/InvoiceLine.h"

// Lines given as flat (quantity, unit price, rate) triples.
inline QList<InvoiceLine> linesOf(const QList<double>& triples) {
    QList<InvoiceLine> lines;
    for (qsizetype i = 0; i + 2 < triples.size(); i += 3)
        lines.append(InvoiceLine{testId(int(i)), QString(), triples[i], triples[i + 1], triples[i + 2], std::nullopt});
    return lines;
}
