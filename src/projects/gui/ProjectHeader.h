#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

class AppLink;
class NavModel;
class ProjectFolderButton;
class ProjectReportSheet;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
class Store;

// The band at the top of a project page: name, number, client and contact links, status and
// priority, progress and due date, and the report, folder and timer buttons.
class ProjectHeader : public QWidget {
    Q_OBJECT
public:
    ProjectHeader(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QLabel* numberLabel() const { return m_number; }
    QLabel* noClientLabel() const { return m_noClient; }
    AppLink* clientLink() const { return m_client; }
    AppLink* contactLink() const { return m_contact; }
    QComboBox* statusPicker() const { return m_status; }
    QComboBox* priorityPicker() const { return m_priority; }
    QLabel* progressLabel() const { return m_progressText; }
    QLabel* dueLabel() const { return m_due; }
    QToolButton* reportButton() const { return m_report; }
    QToolButton* timerButton() const { return m_timer; }
    // The report sheet while it is open.
    ProjectReportSheet* reportSheet() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void openReport();
    void timerPressed();

    Store& m_store;
    NavModel& m_nav;
    QUuid m_projectId;
    QLineEdit* m_name;
    QLabel* m_number;
    QLabel* m_noClient;
    AppLink* m_client;
    QLabel* m_contactDot;
    AppLink* m_contact;
    QComboBox* m_status;
    QComboBox* m_priority;
    QLabel* m_progressText;
    QProgressBar* m_progress;
    QLabel* m_due;
    QToolButton* m_report;
    ProjectFolderButton* m_folder;
    QToolButton* m_timer;
    QPointer<ProjectReportSheet> m_reportSheet;
    bool m_shown = false;
};
