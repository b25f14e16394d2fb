#pragma once

#include "model/core/RecordListModel.h"
#include "time/core/TimeLog.h"

#include <QHash>

class Store;

// The time entries dated from a start (nothing: all of them) as table rows, later dates first,
// equal dates in stored order; a TimeEntriesProxy over it keeps the same range. Follows the store
// by rows: entries added, removed, edited or moved to another date are told as row inserts,
// removes and changes, so views keep their place. Only the rows of the range are made: a week
// shows a few hundred of 60,000 entries.
class TimeEntriesModel : public RecordListModel<TimeLog::Row, QAbstractTableModel> {
    Q_OBJECT
public:
    enum Column { date, project, client, note, hours, billing, edit, columnCount_ };
    enum Role { IdRole = Qt::UserRole + 1, DateRole, ProjectIdRole };

    TimeEntriesModel(Store& store, const std::optional<QDateTime>& start, QObject* parent = nullptr);

    std::optional<QDateTime> start() const { return m_start; }
    // Rows from another start, told as rows inserted or removed.
    void setStart(const std::optional<QDateTime>& start);

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const TimeLog::Row& row(int i) const { return record(i); }

    // Header titles and fixed widths (0: flexible).
    static QString title(Column column);
    static int width(Column column);

private:
    struct ProjectTexts {
        QString name;
        QString client;
        friend bool operator==(const ProjectTexts&, const ProjectTexts&) = default;
    };
    void storeChanged();
    void refresh();
    QString displayText(const TimeLog::Row& row, int column) const;

    Store& m_store;
    std::optional<QDateTime> m_start;
    TimeLog::RowCache m_rowCache;
    // Names looked up once per change rather than once per painted cell; task titles are kept
    // to notice a renamed task shown as a note.
    QHash<QUuid, ProjectTexts> m_projects;
    QHash<QUuid, QString> m_taskTitles;
    bool m_projectsRead = false;
    bool m_goneClients = false; // a project names a client that is gone, by its sent documents
};
