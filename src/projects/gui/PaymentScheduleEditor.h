#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

class EditableRows;
class FitLabel;
class FormSection;
class NavModel;
class QLabel;
class QPushButton;
class Store;

// The Payments tab: split the budget by a preset, edit the scheduled payments, see each one's
// status and make its invoice.
class PaymentScheduleEditor : public QWidget {
    Q_OBJECT
public:
    PaymentScheduleEditor(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent = nullptr);

    // Replaces the schedule by the preset ("100", "50/50", …), asking first when invoiced payments are kept.
    void split(const QString& preset);
    void createInvoice(const QUuid& paymentId);

    QList<QPushButton*> presetButtons() const { return m_presets; }
    QLabel* splitText() const { return m_splitText; }
    QLabel* hint() const { return m_hint; }
    EditableRows* rows() const { return m_rows; }
    FormSection* schedule() const { return m_schedule; }
    FitLabel* footer() const { return m_footer; }

private:
    void refresh();
    QWidget* makeRow(const QUuid& paymentId);

    Store& m_store;
    NavModel& m_nav;
    QUuid m_projectId;
    QLabel* m_splitText;
    QLabel* m_hint;
    QList<QPushButton*> m_presets;
    FormSection* m_schedule;
    EditableRows* m_rows;
    FitLabel* m_footer;
};
