#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

class DaysPicker;
class DocumentLinesEditor;
class FormSection;
class FormTextEditor;
class NavModel;
class NumberField;
class ProjectPicker;
class ClientPicker;
class QAbstractButton;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class SentLockBanner;
class Store;
class TemplatePicker;
class WideFormStyle;
struct Quote;

// The editing half of the quote page: number, client, project, dates, template, lines and notes,
// with the totals and the history. Every edit is written into the live quote at once. A quote that
// has gone out (sent or accepted) is locked until its banner's "Unlock to edit".
class QuoteEditorForm : public QWidget {
    Q_OBJECT
public:
    QuoteEditorForm(Store& store, NavModel& nav, const QUuid& quoteId, QWidget* parent = nullptr);

    // See WideFormStyle::setMinimumFormWidth.
    void setMinimumFormWidth(int width);

    bool locked() const;
    bool unlocked() const { return m_unlocked; }
    void setUnlocked(bool unlocked);

    // What the user sees and uses, for the tests.
    QLineEdit* numberField() const { return m_number; }
    QWidget* duplicateWarning() const { return m_warning; }
    QList<QWidget*> lockedSections() const { return m_lockable; }
    FormSection* lockSection() const { return m_lockSection; }
    SentLockBanner* lockBanner() const { return m_lockBanner; }
    QAbstractButton* addLineButton() const;
    QList<QToolButton*> removeButtons() const;
    QList<NumberField*> lineFields(int line) const; // quantity, price, rate
    FormTextEditor* lineDescription(int line) const;
    QString totalsText() const;
    DaysPicker* validFor() const { return m_validFor; }
    QDateEdit* issueDateEdit() const { return m_issue; }
    // The history rows as "title: value".
    QStringList history() const;
    QAbstractButton* invoiceLink() const { return m_invoiceLink; }

    // The line edits, as the controls make them.
    void addLine();
    void removeLine(const QUuid& lineId);
    // Moves the lines at `offsets` as a block to before the line at `destination`, as a drop does.
    void moveLines(const QList<int>& offsets, int destination);

private:
    // Makes the sections again from the quote as it is now.
    void rebuild();
    FormSection* makeQuoteSection(const Quote& quote);
    QWidget* makeNumberBox(const Quote& quote);
    FormSection* makeLinesSection(const Quote& quote);
    FormSection* makeNotesSection(const Quote& quote);
    FormSection* makeHistorySection(const Quote& quote);
    void refresh();
    // What the sections' rows are made from (the lines, the lock, the history rows, the invoice
    // link, the currency and tax word, the validity choices): a rebuild when it changes.
    QString fingerprint() const;
    void showValues(const Quote& quote);
    void showLines(const Quote& quote);
    void showWarning(const Quote& quote);
    // Edits the live quote as one change; nothing once it is gone.
    void edit(const std::function<void(Quote&)>& change);
    void editLine(const QUuid& lineId, const std::function<void(struct InvoiceLine&)>& change);

    Store& m_store;
    NavModel& m_nav;
    QUuid m_id;
    bool m_unlocked = false;
    QString m_fingerprint;

    WideFormStyle* m_form = nullptr;
    // Made once: its buttons must outlive the rebuilds their own clicks cause.
    FormSection* m_lockSection = nullptr;
    SentLockBanner* m_lockBanner = nullptr;
    // The sections rebuilt when the quote's fingerprint changes.
    QList<FormSection*> m_rebuilt;
    QList<QWidget*> m_lockable;
    QLineEdit* m_number = nullptr;
    QWidget* m_warningHolder = nullptr;
    QWidget* m_warning = nullptr;
    ClientPicker* m_client = nullptr;
    ProjectPicker* m_project = nullptr;
    QDateEdit* m_issue = nullptr;
    QDateEdit* m_valid = nullptr;
    DaysPicker* m_validFor = nullptr;
    TemplatePicker* m_template = nullptr;
    DocumentLinesEditor* m_lines = nullptr;
    QLabel* m_totals = nullptr;
    FormTextEditor* m_notes = nullptr;
    QList<QPair<QString, QLabel*>> m_history;
    QAbstractButton* m_invoiceLink = nullptr;
};
