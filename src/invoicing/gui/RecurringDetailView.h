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
class OptionalDatePicker;
class ProjectPicker;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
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
    void refresh();
    QWidget* makeLineCaptions(QWidget* parent);
    void rebuildLines(const RecurringInvoice& tmpl);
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
    QWidget* m_lines = nullptr;
    QVBoxLayout* m_lineRows = nullptr;
    QList<QUuid> m_shownLineIds;
    QAbstractButton* m_addLine = nullptr;
    FormTextEditor* m_notes = nullptr;
    InvoiceListModel* m_createdModel = nullptr;
    InvoiceListProxy* m_createdProxy = nullptr;
    RowListView* m_created = nullptr;
};
