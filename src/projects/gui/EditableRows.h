#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The rows of a short editable list on a project tab (links, requirements, milestones,
// payments): one small form per record, made again only when the records or their order change,
// so a field keeps its cursor while its own edits come back from the store.
class EditableRows : public QWidget {
    Q_OBJECT
public:
    using MakeRow = std::function<QWidget*(const QUuid& id)>;

    EditableRows(MakeRow makeRow, QWidget* parent = nullptr);

    // Shows rows for these ids; false when the rows shown were already these.
    bool sync(const QList<QUuid>& ids);
    QWidget* row(const QUuid& id) const;
    const QList<QUuid>& ids() const { return m_ids; }

private:
    MakeRow m_makeRow;
    QVBoxLayout* m_column;
    QList<QUuid> m_ids;
    QList<QWidget*> m_rows;
};
