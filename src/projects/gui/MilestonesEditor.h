#pragma once

#include <QUuid>
#include <QWidget>

class EditableRows;
class FormSection;
class Store;

// The Milestones tab: dated milestones ticked off, retitled, re-dated and removed, a week apart
// when added, sortable by date; the header gives the progress they make.
class MilestonesEditor : public QWidget {
    Q_OBJECT
public:
    MilestonesEditor(Store& store, const QUuid& projectId, QWidget* parent = nullptr);

    void addMilestone();
    void sortByDate();

    FormSection* section() const { return m_section; }
    EditableRows* rows() const { return m_rows; }

private:
    void refresh();
    QWidget* makeRow(const QUuid& milestoneId);

    Store& m_store;
    QUuid m_projectId;
    FormSection* m_section;
    EditableRows* m_rows;
};
