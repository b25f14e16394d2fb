#pragma once

#include <QUuid>
#include <QWidget>

class NavModel;
class ProjectPicker;
class QPlainTextEdit;
class QPushButton;
class RowListView;
class Store;
class TextRowsModel;

// The Notes tab: the client's private notes newest first, and a composer that adds one, maybe
// tied to one of the client's projects.
class ClientNotesView : public QWidget {
    Q_OBJECT
public:
    ClientNotesView(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent = nullptr);

    void refresh();
    void addNote();

    QPlainTextEdit* draftField() const { return m_draft; }
    ProjectPicker* projectPicker() const { return m_project; }
    QPushButton* addButton() const { return m_add; }
    TextRowsModel* notes() const { return m_model; }
    RowListView* list() const { return m_list; }

private:
    Store& m_store;
    NavModel& m_nav;
    QUuid m_clientId;
    TextRowsModel* m_model;
    RowListView* m_list;
    QPlainTextEdit* m_draft;
    ProjectPicker* m_project;
    QPushButton* m_add;
};
