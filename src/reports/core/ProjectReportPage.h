#pragma once

#include "documents/core/PageDrawing.h"
#include "reports/core/ProjectReportData.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

class QPainter;

// One A4 page of a project report: the header (the full one on page 1, the continuation on later
// pages), the parties and dates on page 1, this page's rows, the business footer on the last page
// and "Page n of m" at the foot. The same drawing goes on the preview and into the PDF, in fixed
// light colours whatever the theme.
struct ProjectReportPage {
    std::shared_ptr<const ProjectReportData> data; // the same on every page of a report
    QList<ProjectReportData::Row> rows;
    int pageNumber = 1;
    int pageCount = 1;

    // What the page draws, 595 by 842 points.
    PageDrawing layout(TextSetter& setter) const;
    void paint(QPainter& painter, TextSetter& setter) const;

    // Where the rows of a page may go, measured with the real texts: from the top of the first row
    // to the foot above the footer (and the business footer when the page is the last).
    static double rowsTop(const ProjectReportData& data, int pageNumber, TextSetter& setter);
    static double rowsBottom(const ProjectReportData& data, bool lastPage, TextSetter& setter);
    // The height a row takes when drawn.
    static double rowHeight(const ProjectReportData& data, const ProjectReportData::Row& row,
                            TextSetter& setter);
    // A text row cut after its last line that fits `height` points (the row's own 6 points of
    // space included): the part that fits and the rest. At least one line goes in the first part;
    // the rest is empty when all of it fits.
    static std::pair<QString, QString> splitText(const ProjectReportData& data, const QString& text,
                                                 double height, TextSetter& setter);

    // The estimated pages checked against measured heights: rows that don't fit move on to the
    // next page (a heading with the row after it), a text row taller than a page is split between
    // its lines, and the last page leaves room for the business footer. Rows only ever move later.
    static QList<ProjectReportData::Page>
    fit(const ProjectReportData& data, const QList<ProjectReportData::Page>& estimated, TextSetter& setter);
};
