#pragma once

#include "model/core/TaskItem.h"
#include "model/core/TimeEntry.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class AddTimeButton;
class InvoiceTimeSheet;
class QFrame;
class QToolButton;
class QVBoxLayout;
class NavModel;
class ProjectTimeModel;
class QLabel;
class QPushButton;
class QTableView;
class Store;
class TimeTableActions;

// The Time tab: the project's time entries with the shared time-table actions (entries on an
// invoice are locked), the logged and unbilled totals, "Log time" and the invoicing buttons.
class ProjectTimeView : public QWidget {
    Q_OBJECT
public:
    ProjectTimeView(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent = nullptr);

    ProjectTimeModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    TimeTableActions* actions() const { return m_actions; }
    QLabel* totals() const { return m_totals; }
    QPushButton* invoiceCompletedButton() const { return m_completed; }
    QPushButton* invoiceUnbilledButton() const { return m_unbilled; }
    // The box over done tasks with an estimate and no time, and its "Log all…" button.
    QFrame* estimatesBox() const { return m_estimates; }
    QToolButton* logAllButton() const { return m_logAll; }
    // The charge question of an invoice button, while it is open.
    InvoiceTimeSheet* question() const;

    void invoiceCompleted();
    void invoiceUnbilled();

private:
    void refresh();
    QWidget* makeEstimatesBox();
    void refreshEstimates();
    QList<TimeEntry> unbilledEntries() const;

    Store& m_store;
    NavModel& m_nav;
    QUuid m_projectId;
    ProjectTimeModel* m_model;
    QTableView* m_table;
    TimeTableActions* m_actions;
    QLabel* m_totals;
    AddTimeButton* m_add;
    QPushButton* m_completed;
    QPushButton* m_unbilled;
    QFrame* m_estimates;
    QLabel* m_estimatesHeadline;
    QToolButton* m_logAll;
    QVBoxLayout* m_estimateLines;
    QList<TaskItem> m_undoneEstimates;
    QPointer<InvoiceTimeSheet> m_question;
};
