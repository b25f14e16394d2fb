#pragma once

#include "reports/core/AccountingExport.h"

#include <QDialog>

#include <memory>

class FitLabel;
class FormField;
class FormSection;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QPushButton;
class SavePanel;
class Store;

// "Accounting export": a format and a period (and the basis of a tax summary), what the file will
// hold, and the file saved as one CSV or numbered files in one folder. Every figure comes from
// AccountingExport, worked out again when a choice or the workspace changes; the sheet never
// changes the workspace.
class AccountingExportSheet : public QDialog {
    Q_OBJECT
public:
    explicit AccountingExportSheet(Store& store, QWidget* parent = nullptr);
    ~AccountingExportSheet() override;

    ExportFormat format() const { return m_format; }
    ReportPeriod period() const { return m_period; }
    VATBasis basis() const { return m_basis; }
    void setFormat(ExportFormat format);
    void setPeriod(ReportPeriod period);
    void setBasis(VATBasis basis);
    void setCustomDays(const QDate& from, const QDate& to);
    // Writes the chosen export where the user says; the sheet stays open.
    void save();
    // Tests script the save dialog, the folder chooser and the file manager.
    void setSavePanel(std::unique_ptr<SavePanel> panel);

    // What the sheet shows, for its tests.
    QComboBox* formatPicker() const { return m_formatPicker; }
    QComboBox* periodPicker() const { return m_periodPicker; }
    QComboBox* basisPicker() const { return m_basisPicker; }
    QDateEdit* fromPicker() const { return m_from; }
    QDateEdit* toPicker() const { return m_to; }
    QString datesText() const;
    QString noteText() const { return m_note; }
    FormSection* invoicesSection() const { return m_invoicesSection; }
    QString invoicesText() const;
    std::optional<QString> unsentText() const { return m_unsent; }
    FormSection* vatSection() const { return m_vatSection; }
    FormSection* othersSection() const { return m_othersSection; }
    const AccountingExport::VatPreview& vatPreview() const { return m_preview; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }
    bool rowShown(const QWidget* field) const;

private:
    void makeChoices(FormSection* section);
    void refresh();
    void refreshVat();
    ReportRange range() const;

    Store& m_store;
    ExportFormat m_format = ExportFormat::xero;
    ReportPeriod m_period = ReportPeriod::lastQuarter;
    VATBasis m_basis = VATBasis::invoice;
    QDateTime m_customFrom;
    QDateTime m_customTo;
    QString m_note;
    std::optional<QString> m_unsent;
    AccountingExport::VatPreview m_preview;
    std::unique_ptr<SavePanel> m_panel;

    FormSection* m_choices = nullptr;
    QComboBox* m_formatPicker = nullptr;
    QComboBox* m_periodPicker = nullptr;
    QComboBox* m_basisPicker = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    FormField* m_fromRow = nullptr;
    FormField* m_toRow = nullptr;
    FormField* m_basisRow = nullptr;
    QLabel* m_dates = nullptr;
    FormSection* m_invoicesSection = nullptr;
    QLabel* m_invoices = nullptr;
    FormSection* m_vatSection = nullptr;
    QGridLayout* m_vatRows = nullptr;
    FormSection* m_othersSection = nullptr;
    QGridLayout* m_otherRows = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};
