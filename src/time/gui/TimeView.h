/*
 * Declares the time screen's widget, which ties together a store, a timer draft, a range and a
 * filtered table. The widgets show state held elsewhere: the start controls mirror the draft, and
 * the rows and figures follow the range's start. The private refresh methods carry that state to
 * the widgets.
 */
#pragma once

#include "time/core/TimeLog.h"
#include "time/core/TimeRange.h"
#include "time/core/TimerDraft.h"

#include <QWidget>

class AddTimeButton;
class FitLabel;
class NavModel;
class ProjectPicker;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class StatTile;
class Store;
class TimeEntriesModel;
class TimeEntriesProxy;
class TimeTableActions;
class TimerBar;
class TimerTaskMenu;

// The Time screen: the timer bar (start controls, or the running timer), the three figures and
// the time entries of this week, this month or all time, newest first.
class TimeView : public QWidget {
    Q_OBJECT
public:
    TimeView(Store& store, NavModel& nav, QWidget* parent = nullptr);

    TimeRange range() const { return m_range; }
    // Does the full update even for the range already shown: it works out the start again and
    // refreshes the figures.
    void setRange(TimeRange range);
    const TimerDraft& timerDraft() const { return m_draft; }

    // The parts a user sees, for the screen's tests.
    StatTile* totalTile() const { return m_total; }
    StatTile* billableTile() const { return m_billable; }
    StatTile* unbilledTile() const { return m_unbilled; }
    QTableView* table() const { return m_table; }
    TimeEntriesModel* entries() const { return m_model; }
    // Its start() is the bound in force, in UTC, which the figures use as well.
    TimeEntriesProxy* proxy() const { return m_proxy; }
    TimeTableActions* actions() const { return m_actions; }
    AddTimeButton* addButton() const { return m_add; }
    QList<QAbstractButton*> rangeSegments() const;
    ProjectPicker* projectPicker() const { return m_project; }
    QLineEdit* noteField() const { return m_note; }
    TimerTaskMenu* taskMenu() const { return m_taskMenu; }
    QWidget* linkRow() const { return m_link; }
    QAbstractButton* unlinkButton() const { return m_unlink; }
    QPushButton* startButton() const { return m_start; }
    // The parent of the project, note, task, link and start controls; hidden while a timer runs.
    QWidget* startControls() const { return m_idle; }
    TimerBar* timerBar() const { return m_timerBar; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeTimerBand();
    void storeChanged();
    // Keeps the range but works out its start again, after a store change or a new day.
    void refreshRangeStart();
    void refreshFigures();
    void refreshTimerBand();
    void projectChosen(const std::optional<QUuid>& project);
    void applyTimerTest();
    void applyIcons();

    // Both references must outlive the view.
    Store& m_store;
    NavModel& m_nav;
    // The start controls' state lives here. Their texts and visibility are set from it, so code
    // that changes it must call refreshTimerBand() afterwards.
    TimerDraft m_draft;
    // A member so that it lasts from one refresh of the figures to the next.
    TimeLog::FigureCache m_figures;
    // The choice itself, not a date: its start moves with the calendar and is derived again when
    // needed.
    TimeRange m_range;

    AddTimeButton* m_add = nullptr;
    QButtonGroup* m_segments = nullptr;
    QWidget* m_idle = nullptr;
    ProjectPicker* m_project = nullptr;
    QLineEdit* m_note = nullptr;
    TimerTaskMenu* m_taskMenu = nullptr;
    QWidget* m_link = nullptr;
    QLabel* m_linkIcon = nullptr;
    QAbstractButton* m_unlink = nullptr;
    QPushButton* m_start = nullptr;
    TimerBar* m_timerBar = nullptr;
    StatTile* m_total = nullptr;
    StatTile* m_billable = nullptr;
    StatTile* m_unbilled = nullptr;
    QTableView* m_table = nullptr;
    TimeEntriesModel* m_model = nullptr;
    TimeEntriesProxy* m_proxy = nullptr;
    TimeTableActions* m_actions = nullptr;
};
