#pragma once

#include "reports/core/Timesheet.h"
#include "reports/gui/ReportScreen.h"

class AddTimeButton;
class ContentUnavailableView;
class QAbstractButton;
class QLabel;
class QStackedWidget;
class QTableView;
class SegmentedPicker;
class Store;
class TimesheetGridModel;

// The Timesheets screen: hours per project for a Monday-based week by day or a month by week,
// stepped back and forth, exported as CSV. Figures come from the timesheet engine; the screen
// holds only the span and the period shown, and never changes the workspace.
class TimesheetView : public ReportScreen {
    Q_OBJECT
public:
    explicit TimesheetView(Store& store, QWidget* parent = nullptr);
    ~TimesheetView() override;

    const TimesheetPeriod& period() const { return m_period; }
    const Timesheet& sheet() const { return m_sheet; }
    // Moves by n weeks or months.
    void step(int n);
    // The span's current week or month.
    void showCurrent(TimesheetSpan span);
    void exportCsv() override;

    // What the screen shows, for its tests.
    QLabel* titleLabel() const { return m_title; }
    QLabel* footer() const { return m_footer; }
    QTableView* grid() const { return m_grid; }
    ContentUnavailableView* emptyState() const { return m_empty; }
    QAbstractButton* previousButton() const { return m_previous; }
    QAbstractButton* nextButton() const { return m_next; }
    SegmentedPicker* spanPicker() const { return m_spanPicker; }
    AddTimeButton* addButton() const { return m_add; }

protected:
    void refresh() override;
    bool reads(const StoreChange& change) const override;

private:
    QWidget* makePeriodBar();

    TimesheetPeriod m_period;
    Timesheet m_sheet;
    bool m_goneClients = false; // a project names a client that is gone, by its sent documents

    AddTimeButton* m_add = nullptr;
    QAbstractButton* m_previous = nullptr;
    QAbstractButton* m_next = nullptr;
    QLabel* m_title = nullptr;
    SegmentedPicker* m_spanPicker = nullptr;
    QStackedWidget* m_body = nullptr;
    TimesheetGridModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QWidget* m_gridBox = nullptr;
    ContentUnavailableView* m_empty = nullptr;
    QLabel* m_footer = nullptr;
};
