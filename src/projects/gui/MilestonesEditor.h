#pragma once

#include <QPoint>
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // The place in the list a drop at `y` (in the rows' coordinates) puts a milestone.
    qsizetype dropTarget(int y) const;
    QWidget* makeRow(const QUuid& milestoneId);

    Store& m_store;
    QUuid m_projectId;
    FormSection* m_section;
    EditableRows* m_rows;
    QPoint m_pressAt;
};
