#pragma once

#include "documents/gui/DocumentActions.h"
#include "reports/core/ReportOptions.h"

#include <QDialog>
#include <QUuid>

class FormTextEditor;
class ProjectReportPreview;
class QCheckBox;
class QPushButton;
class QStackedWidget;
class Store;
struct Project;

// Prepares one project's report for the client: an opening note, the sections to include, the
// pages as they will print, "Save PDF…" and "Email to client". The choices are stored for the
// project as they change; the workspace is never changed.
class ProjectReportSheet : public QDialog {
    Q_OBJECT
public:
    ProjectReportSheet(Store& store, const QUuid& projectId, QWidget* parent = nullptr);

    // The dialogs and programs the buttons use; tests pass their own.
    void setDesktop(const DocumentActions::Desktop& desktop) { m_desktop = desktop; }

    const ReportOptions& options() const { return m_options; }
    bool showsMissing() const;
    ProjectReportPreview* preview() const { return m_preview; }

    // "Save PDF…" and "Email to client"; true when a file was written or an e-mail handed over.
    bool save();
    bool email();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeOptions();
    QWidget* makeButtons();
    void load();
    void writeRequestedPdf();
    void change(const ReportOptions& options);
    void showOptions();
    void refresh();
    void applyIcons();

    Store& m_store;
    QUuid m_projectId;
    ReportOptions m_options;
    bool m_loaded = false;
    DocumentActions::Desktop m_desktop;
    QStackedWidget* m_stack;
    FormTextEditor* m_intro = nullptr;
    QCheckBox* m_taskHours = nullptr;
    QCheckBox* m_milestones = nullptr;
    QCheckBox* m_requirements = nullptr;
    QCheckBox* m_openTasks = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_email = nullptr;
    ProjectReportPreview* m_preview = nullptr;
};
