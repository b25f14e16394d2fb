#pragma once

#include "reports/core/ReportPeriod.h"
#include "reports/core/ReportRow.h"
#include "reports/core/Reports.h"
#include "reports/gui/ReportScreen.h"

#include <QDateTime>
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QTableView;
class ReportTableModel;
class SegmentedPicker;
class StatTile;
class Store;

// The Reports screen: a period and a grouping chosen, four headline tiles, a row per project or
// client and how the figures are made, exported as CSV. Every figure comes from Reports over the
// workspace; the screen holds only the choices and never changes the workspace.
class ReportsView : public ReportScreen {
    Q_OBJECT
public:
    explicit ReportsView(Store& store, QWidget* parent = nullptr);
    ~ReportsView() override;

    ReportPeriod period() const { return m_period; }
    ReportGrouping grouping() const { return m_grouping; }
    void setPeriod(ReportPeriod period);
    void setGrouping(ReportGrouping grouping);
    void setCustomDays(const QDate& from, const QDate& to);
    // Asks where to save the report and writes it there.
    void exportCsv() override;

    // What the screen shows, for its tests.
    const QList<ReportRow>& rows() const { return m_rows; }
    QList<StatTile*> tiles() const { return m_tiles; }
    QTableView* table() const { return m_table; }
    QLabel* note() const { return m_note; }
    QComboBox* periodPicker() const { return m_periodPicker; }
    SegmentedPicker* groupingPicker() const { return m_groupingPicker; }
    QDateEdit* fromPicker() const { return m_from; }
    QDateEdit* toPicker() const { return m_to; }

protected:
    void refresh() override;
    bool reads(const StoreChange& change) const override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeControls();
    void refreshTiles(const ReportRow& total);

    ReportPeriod m_period = ReportPeriod::thisMonth;
    ReportGrouping m_grouping = ReportGrouping::projects;
    QDateTime m_customFrom;
    QDateTime m_customTo;
    ReportRange m_range;
    QList<ReportRow> m_rows;
    Reports::Kept m_kept; // what each project and invoice gives the rows, across changes
    ReportRow m_total;

    QComboBox* m_periodPicker = nullptr;
    QWidget* m_customDays = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    SegmentedPicker* m_groupingPicker = nullptr;
    QHBoxLayout* m_tileRow = nullptr;
    QList<StatTile*> m_tiles;
    ReportTableModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_note = nullptr;
};
