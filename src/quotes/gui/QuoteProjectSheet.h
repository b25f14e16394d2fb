#pragma once

#include "quotes/core/QuoteProjectDraft.h"

#include <QDateTime>
#include <QDialog>

#include <optional>

class FormSection;
class NavModel;
class OptionalDatePicker;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SegmentedPicker;
class Store;

// Turns a quote into a project: the name, the dates and the payment pattern, a preview of the
// payments and the choice of a draft deposit invoice. "Create project" makes it and opens it.
class QuoteProjectSheet : public QDialog {
    Q_OBJECT
public:
    QuoteProjectSheet(Store& store, NavModel& nav, const Quote& quote, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QDateEdit* startEdit() const { return m_start; }
    OptionalDatePicker* dueEdit() const { return m_due; }
    QString pattern() const { return m_draft.pattern; }
    void setPattern(const QString& pattern);
    QCheckBox* depositToggle() const { return m_deposit; }
    QPushButton* createButton() const { return m_create; }
    QLabel* warning() const { return m_warning; }
    // The preview rows as "label: value"; the invoice row when the quote is invoiced in full.
    QStringList previewRows() const;
    bool showsSchedule() const { return m_schedule != nullptr; }

    // What "Create project" does; the project made, if any.
    std::optional<Project> create();

private:
    void refreshPreview();

    Store& m_store;
    NavModel& m_nav;
    QuoteProjectDraft m_draft;
    QLineEdit* m_name;
    QDateEdit* m_start;
    OptionalDatePicker* m_due;
    QLabel* m_warning = nullptr;
    FormSection* m_schedule = nullptr;
    SegmentedPicker* m_patterns = nullptr;
    QWidget* m_previewHolder = nullptr;
    QVBoxLayout* m_previewLayout = nullptr;
    QCheckBox* m_deposit = nullptr;
    QLabel* m_invoiceRow = nullptr;
    QPushButton* m_create;
};
