/*
 * Turns report rows into table cells: text, tooltips, colours, alignment and fonts are worked out
 * on request from the stored row, the grouping and the home currency. setReport() is the way in,
 * and decides whether the view is told of a full reset or of row changes matched by id. The
 * figures themselves come ready-made in the rows, and Reports and Fmt word them.
 */
#include "reports/gui/ReportTableModel.h"

#include "model/core/Fmt.h"
#include "reports/core/Reports.h"
#include "ui/gui/Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

void ReportTableModel::setReport(const QList<ReportRow>& rows, ReportGrouping grouping,
                                 const QString& homeCurrency) {
    // Both comparisons have to come before the members are overwritten below.
    const bool retitled = grouping != m_grouping;
    // The currency is handed in beside the rows, not in them, yet data() formats money with it. A
    // new currency therefore changes cells even where the rows are equal, which is why it resets
    // the model.
    const bool recurrency = homeCurrency != m_home;
    m_grouping = grouping;
    m_home = homeCurrency;
    if (retitled)
        Q_EMIT headerDataChanged(Qt::Horizontal, name, name);
    // A project row and a client row never share a key, so a new grouping replaces every row.
    if (retitled || recurrency)
        resetRows(rows);
    else
        setRows(rows, [](const ReportRow& row) { return row.id; });
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows().size())
        return {};
    const ReportRow& row = rows().at(index.row());
    const Column column = Column(index.column());
    if (role == Qt::DisplayRole) {
        switch (column) {
        case name:
            return row.name;
        case hours:
            return Fmt::hours(row.hours);
        case billable:
            return Reports::billableText(row);
        case expenses:
            return Fmt::money(row.expenses, m_home);
        case invoiced:
            return Reports::invoicedText(row, m_home);
        case profit:
            // A profit that cannot be told shows an en dash, not a zero, and the tooltip below
            // gives the reason. Margin works the same way.
            return Reports::profitText(row, m_home).value_or(QStringLiteral("\u2013"));
        case margin:
            return Reports::marginText(row).value_or(QStringLiteral("\u2013"));
        case columnCount_:
            break;
        }
        return {};
    }
    if (role == Qt::ToolTipRole) {
        if (column == invoiced)
            return Reports::invoicedText(row, m_home);
        if (column == profit && !row.profit())
            return Reports::profitMissingReason();
        if (column == margin && !row.margin())
            return Reports::marginMissingReason(row);
        return {};
    }
    // A missing profit counts as 0 here, so its dash keeps the normal colour, while a profit of
    // -0.5 turns red.
    if (role == Qt::ForegroundRole && column == profit && row.profit().value_or(0) < 0)
        return Theme::status(StatusColor::red, QApplication::palette());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (column == name ? Qt::AlignLeading : Qt::AlignTrailing));
    if (role == Qt::FontRole && column != name) {
        // Figures line up digit under digit.
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system's fixed font has a size of its own, so it takes the application's to match
        // the names beside it.
        font.setPointSizeF(QApplication::font().pointSizeF());
        return font;
    }
    return {};
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (section == name ? Qt::AlignLeading : Qt::AlignTrailing));
    if (role != Qt::DisplayRole)
        return {};
    switch (Column(section)) {
    case name:
        return ReportGroupings::heading(m_grouping);
    case hours:
        return QStringLiteral("Hours");
    case billable:
        return QStringLiteral("Billable");
    case expenses:
        return QStringLiteral("Expenses");
    case invoiced:
        return QStringLiteral("Invoiced");
    case profit:
        return QStringLiteral("Profit");
    case margin:
        return QStringLiteral("Margin");
    case columnCount_:
        break;
    }
    return {};
}

// These are starting widths in pixels, which ReportsView widens where text needs more. Invoiced
// asks for 210 instead of 100 when amounts in other currencies share its cells.
int ReportTableModel::width(Column column, bool otherCurrencies) {
    switch (column) {
    case hours:
        return 70;
    case billable:
    case margin:
        return 60;
    case expenses:
    case profit:
        return 90;
    case invoiced:
        return otherCurrencies ? 210 : 100;
    case name:
    case columnCount_:
        break;
    }
    return 0;
}
