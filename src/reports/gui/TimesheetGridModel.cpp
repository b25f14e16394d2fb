/*
 * Lays a timesheet out as a grid with the project name first, a column for each of the sheet's
 * columns, and a total last. setSheet() adds the sheet's total row as an ordinary last row, and
 * data() recognises it by id to set it in bold. Besides the text, roles of its own give the
 * client, the hours and the total mark.
 */
#include "reports/gui/TimesheetGridModel.h"

#include "model/core/Fmt.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

void TimesheetGridModel::setSheet(const Timesheet& sheet) {
    // This has to compare with the old sheet before it is replaced. A different span or column
    // count changes the grid's shape, which needs a reset and not row updates.
    const bool newColumns =
        sheet.period.span != m_sheet.period.span || sheet.columns.size() != m_sheet.columns.size();
    QList<TimesheetRow> rows = sheet.rows;
    // An empty sheet gets no total row, so the grid is then empty too.
    if (!rows.isEmpty())
        rows << sheet.totalRow;
    m_sheet = sheet;
    if (newColumns)
        return resetRows(rows);
    // The same number of columns can still carry other labels, so the titles are announced as
    // changed each time.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    setRows(rows, [](const TimesheetRow& row) { return row.id; });
}

int TimesheetGridModel::columnCount(const QModelIndex& parent) const {
    // A sheet of 7 columns gives 9 here.
    return parent.isValid() ? 0 : int(m_sheet.columns.size()) + 2;
}

QVariant TimesheetGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows().size())
        return {};
    const TimesheetRow& row = rows().at(index.row());
    const bool total = row.id == QStringLiteral("total");
    const int last = columnCount() - 1;
    const int column = index.column();
    // Day columns are shifted by one for the name: with 7 days, column 3 reads days[2] and column
    // 8 the row's total. A day absent from the list counts as 0.
    const double hours = column == 0 ? 0 : column == last ? row.total() : row.days.value(column - 1);
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return row.name;
        return column == last ? Fmt::hours(hours) : Timesheet::cell(hours);
    case ClientRole:
        return row.client;
    case IsTotalRole:
        return total;
    case HoursRole:
        return hours;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (column == 0 ? Qt::AlignLeading : Qt::AlignTrailing));
    case Qt::FontRole: {
        QFont font = QApplication::font();
        if (column > 0) {
            font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            font.setPointSizeF(QApplication::font().pointSizeF());
        }
        if (total || column == last)
            font.setWeight(QFont::DemiBold);
        return font;
    }
    case Qt::ForegroundRole:
        // A zero day is an en dash in the faint colour; the total column always reads.
        if (column > 0 && column < last && hours == 0)
            return QApplication::palette().color(QPalette::PlaceholderText);
        return {};
    default:
        return {};
    }
}

QVariant TimesheetGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (section == 0 ? Qt::AlignLeading : Qt::AlignTrailing));
    if (role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("Project");
    if (section == columnCount() - 1)
        return QStringLiteral("Total");
    return m_sheet.columns.value(section - 1).label;
}
