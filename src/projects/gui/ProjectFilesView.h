#pragma once

#include <QUuid>
#include <QWidget>

class ProjectFilesModel;
class QLabel;
class QToolButton;
class RowListView;
class Store;

// The Files tab: the project's attached files, newest first, opened, shown in the file manager
// or removed; the totals, the folder button and "Add files…".
class ProjectFilesView : public QWidget {
    Q_OBJECT
public:
    ProjectFilesView(Store& store, const QUuid& projectId, QWidget* parent = nullptr);

    // Copies the chosen files in; only regular files are taken (the store says which it skipped).
    void addFiles(const QStringList& paths);
    // Asks, then removes the file. Its copy goes to the Trash at once; undo then brings back no
    // record of it, since the file is gone.
    void removeFile(const QUuid& fileId);

    ProjectFilesModel* model() const { return m_model; }
    RowListView* list() const { return m_list; }
    QLabel* summary() const { return m_summary; }
    QToolButton* addButton() const { return m_add; }

private:
    Store& m_store;
    QUuid m_projectId;
    ProjectFilesModel* m_model;
    RowListView* m_list;
    QLabel* m_summary;
    QToolButton* m_add;
};
