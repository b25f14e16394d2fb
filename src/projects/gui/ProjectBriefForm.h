#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

class ClientPicker;
class EditableRows;
class FormField;
class NavModel;
class NumberField;
class OptionalDatePicker;
class FormTextEditor;
class ProjectContactPicker;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class RetainerInvoicing;
class Store;
class WideFormStyle;
struct Project;

// The Brief tab: client and contact, description, goals and services, the project folder, dates,
// budget with its live read-outs, and useful links. Every control writes to the workspace at once.
class ProjectBriefForm : public QWidget {
    Q_OBJECT
public:
    ProjectBriefForm(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent = nullptr);

    // Adds the typed service (trimmed of spaces and tabs) unless it is blank or already listed.
    void addService();

    ClientPicker* clientPicker() const { return m_client; }
    ProjectContactPicker* contactPicker() const { return m_contact; }
    QLineEdit* serviceField() const { return m_newService; }
    QList<QString> chips() const;
    QComboBox* budgetTypePicker() const { return m_budgetType; }
    FormField* budgetRow() const { return m_budgetRow; }
    FormField* hourlyRateRow() const { return m_rateRow; }
    RetainerInvoicing* retainerBox() const { return m_retainer; }
    QLabel* hoursLogged() const { return m_hours; }
    FormField* valueRow() const { return m_valueRow; }
    QLabel* invoicedSoFar() const { return m_invoiced; }
    QLabel* folderText() const { return m_folderText; }

private:
    void makeOverviewSection();
    QWidget* makeServices();
    void makeFolderSection();
    void makeDatesSection();
    void makeBudgetSection();
    void makeLinksSection();
    // One change of the project, none when it changes nothing (ProjectEdit).
    bool edit(const std::function<void(Project&)>& change);
    void refresh();
    void refreshServices(const QList<QString>& services);
    void refreshFolder(const std::optional<QString>& folder);
    void refreshLinks();
    QWidget* makeLinkRow(const QUuid& linkId);

    Store& m_store;
    NavModel& m_nav;
    QUuid m_projectId;
    WideFormStyle* m_form;
    ClientPicker* m_client;
    FormField* m_contactRow;
    ProjectContactPicker* m_contact;
    FormTextEditor* m_summary;
    FormTextEditor* m_goals;
    QWidget* m_chips;
    QHBoxLayout* m_chipsRow;
    QList<QString> m_shownServices;
    QLineEdit* m_newService;
    QPushButton* m_addService;
    QWidget* m_folderLinked;
    QLabel* m_folderWarning;
    QLabel* m_folderText;
    QWidget* m_folderNone;
    QDateEdit* m_start;
    OptionalDatePicker* m_due;
    QComboBox* m_budgetType;
    FormField* m_budgetRow;
    FormField* m_rateRow;
    FormField* m_estimateRow;
    RetainerInvoicing* m_retainer;
    QLabel* m_hours;
    FormField* m_valueRow;
    QLabel* m_value;
    QLabel* m_invoiced;
    EditableRows* m_links;
};
