#pragma once

#include "model/core/Invoice.h"
#include "ui/gui/DuplicateNumberWarning.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/WideFormStyle.h"

#include <QList>
#include <QPointer>
#include <QUuid>

class ClientPicker;
class FormField;
class DaysPicker;
class DocumentLinesEditor;
class FitLabel;
class FormTextEditor;
class ProjectPicker;
class SentLockBanner;
class TemplatePicker;
class QAbstractButton;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Store;

// Edits one invoice in place: every edit is one change of the workspace. Six sections: the lock
// banner of a sent invoice, the invoice's own fields, its lines with their totals, the notes, the
// payments received and its history. A sent invoice opens locked until the user unlocks it;
// payments can be removed either way.
class InvoiceEditorForm : public WideFormStyle {
    Q_OBJECT
public:
    InvoiceEditorForm(Store& store, const QUuid& invoiceId, QWidget* parent = nullptr);

    QUuid invoiceId() const { return m_id; }
    bool unlocked() const { return m_unlocked; }
    void setUnlocked(bool unlocked);
    bool locked() const;

    // The parts a user sees, for tests.
    FormSection* lockSection() const { return m_lockSection; }
    SentLockBanner* lockBanner() const { return m_lockBanner; }
    QLineEdit* numberField() const { return m_number; }
    DuplicateNumberWarning* duplicateWarning() const { return m_warning; }
    ClientPicker* clientPicker() const { return m_client; }
    ProjectPicker* projectPicker() const { return m_project; }
    DaysPicker* termsPicker() const { return m_terms; }
    FormSection* invoiceSection() const { return m_invoiceSection; }
    FormSection* linesSection() const { return m_linesSection; }
    FormSection* notesSection() const { return m_notesSection; }
    QList<QWidget*> lineRows() const;
    QPushButton* addLineButton() const;
    // Where the completed-task-time button goes, at the trailing edge of the lines' controls.
    QWidget* completedTimeArea() const { return m_completedTimeArea; }
    QString footerText() const;
    QList<QWidget*> paymentRows() const;
    QString balanceText() const;
    QString sentText() const;
    QLabel* lastReminderLabel() const { return m_lastReminder; }
    bool showsLastReminder() const;

private:
    void build();
    void refresh();
    void refreshLines(const Invoice& invoice);
    void refreshPayments(const Invoice& invoice);
    void refreshWarning(const Invoice& invoice);
    void applyLock();

    Store& m_store;
    QUuid m_id;
    bool m_unlocked = false;

    FormSection* m_lockSection = nullptr;
    SentLockBanner* m_lockBanner = nullptr;

    FormSection* m_invoiceSection = nullptr;
    QLineEdit* m_number = nullptr;
    QWidget* m_warningHolder = nullptr;
    QPointer<DuplicateNumberWarning> m_warning;
    QString m_warningFor;
    ClientPicker* m_client = nullptr;
    ProjectPicker* m_project = nullptr;
    QDateEdit* m_issue = nullptr;
    QDateEdit* m_due = nullptr;
    DaysPicker* m_terms = nullptr;
    TemplatePicker* m_template = nullptr;

    FormSection* m_linesSection = nullptr;
    DocumentLinesEditor* m_lines = nullptr;
    QWidget* m_completedTimeArea = nullptr;
    FitLabel* m_footer = nullptr;

    FormSection* m_notesSection = nullptr;
    FormTextEditor* m_notes = nullptr;

    QVBoxLayout* m_payments = nullptr;
    QList<InvoicePayment> m_shownPayments;
    QLabel* m_balance = nullptr;

    QLabel* m_sent = nullptr;
    FormSection* m_historySection = nullptr;
    FormField* m_lastReminderRow = nullptr;
    QLabel* m_lastReminder = nullptr;
};
