#pragma once

#include "invoicing/core/Recurring.h"

#include <QUuid>
#include <QWidget>

class ClientPicker;
class QAbstractButton;
class FormSection;
class FormTextEditor;
class InvoiceListModel;
class InvoiceListProxy;
class NavModel;
class NumberField;
class OptionalDatePicker;
class ProjectPicker;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class RowListView;
class Store;
struct RecurringInvoice;

// The content of a recurring invoice's page (inside RecordPageView, which shows its title and
// the not-found page): its schedule, lines and notes, edited in place (each edit
// one change of the workspace), and the invoices made from it. While the page is open the
// template counts as being edited, so no run makes a draft of a half-typed template.
class RecurringDetailView : public QWidget {
    Q_OBJECT
public:
    RecurringDetailView(Store& store, NavModel& nav, const QUuid& recurringId, QWidget* parent = nullptr);

    QString footerText() const;
    QStringList createdSoFar() const; // the rows shown, newest first ("None yet." when none)
    int lineRows() const;

    // The controls, for the page's tests.
    QLineEdit* nameField() const { return m_name; }
    QAbstractButton* addLineButton() const { return m_addLine; }
    QList<QAbstractButton*> removeLineButtons() const;
    QWidget* linesBox() const { return m_lines; }
    QWidget* lineCaptions() const { return m_lineCaptions; }
    RowListView* createdList() const { return m_created; }

private:
    // A line's row and its fields, held so a refresh fills the rows on screen and never one
    // on its way out.
    struct ShownLine {
        QUuid id;
        QWidget* row = nullptr;
        QLineEdit* description = nullptr;
        NumberField* quantity = nullptr;
        NumberField* price = nullptr;
        NumberField* vat = nullptr;
        QToolButton* remove = nullptr;
    };

    void refresh();
    QWidget* makeLineCaptions(QWidget* parent);
    void rebuildLines(const RecurringInvoice& tmpl);
    ShownLine makeLine(const QUuid& lineId, const QString& symbolText, const QString& taxTitle);
    // Writes one edit of the template as one change; nothing when it is gone or nothing changed.
    template <class Edit> void edit(Edit&& edit);

    Store& m_store;
    NavModel& m_nav;
    QUuid m_id;
    Recurring::EditingHold m_hold;

    QLineEdit* m_name = nullptr;
    ClientPicker* m_client = nullptr;
    ProjectPicker* m_project = nullptr;
    QComboBox* m_frequency = nullptr;
    QDateEdit* m_nextDate = nullptr;
    OptionalDatePicker* m_endDate = nullptr;
    QCheckBox* m_active = nullptr;
    QComboBox* m_template = nullptr;
    FormSection* m_linesSection = nullptr;
    QWidget* m_lineCaptions = nullptr;
    QWidget* m_linesBox = nullptr;
    QWidget* m_lines = nullptr;
    QVBoxLayout* m_lineColumn = nullptr;
    QList<ShownLine> m_shownLines;
    QAbstractButton* m_addLine = nullptr;
    FormTextEditor* m_notes = nullptr;
    InvoiceListModel* m_createdModel = nullptr;
    InvoiceListProxy* m_createdProxy = nullptr;
    RowListView* m_created = nullptr;
};
