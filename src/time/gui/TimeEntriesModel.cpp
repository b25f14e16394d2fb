/*
 * Serves logged time to table views from a row cache and from name lookups kept beside it. A store
 * change passes first through storeChanged, which drops kinds of change that cannot alter a row or
 * text, and then through refresh, which rereads only the affected lookups and hands the resulting
 * rows to setRecords. Painting then reads names from those lookups, so they must be brought up to
 * date before views are told of changes. A new start skips the lookups, because it changes which
 * rows are listed but not how they read.
 */
#include "time/gui/TimeEntriesModel.h"

#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/gui/Theme.h"

#include <QApplication>
#include <QFontDatabase>

TimeEntriesModel::TimeEntriesModel(Store& store, const std::optional<QDateTime>& start, QObject* parent)
    : RecordListModel<TimeLog::Row, QAbstractTableModel>(parent), m_store(store), m_start(start) {
    connect(&store, &Store::changed, this, &TimeEntriesModel::storeChanged);
    // Fills the model the first time: m_projectsRead is false and the task titles are empty, so
    // both lookups are read whatever the store's last change was.
    refresh();
}

void TimeEntriesModel::setStart(const std::optional<QDateTime>& start) {
    if (start == m_start)
        return;
    m_start = start;
    setRecords(m_rowCache.rows(m_store.db(), m_start), [](const TimeLog::Row& row) { return row.id; });
}

int TimeEntriesModel::columnCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no columns.
    return parent.isValid() ? 0 : columnCount_;
}

QString TimeEntriesModel::title(Column column) {
    switch (column) {
    case date:
        return QStringLiteral("Date");
    case project:
        return QStringLiteral("Project");
    case client:
        return QStringLiteral("Client");
    case note:
        return QStringLiteral("Note");
    case hours:
        return QStringLiteral("Hours");
    case billing:
        return QStringLiteral("Billing");
    default:
        return {};
    }
}

int TimeEntriesModel::width(Column column) {
    switch (column) {
    case date:
        return 100;
    case hours:
        return 70;
    case billing:
        return 90;
    case edit:
        return 28;
    default:
        return 0;
    }
}

QString TimeEntriesModel::displayText(const TimeLog::Row& row, int column) const {
    switch (column) {
    case date:
        return Fmt::day(row.entry.date);
    case project: {
        // The fallback text covers a project missing from the lookup; a project that exists
        // without a known client already had "No client" stored by refresh().
        const auto found = m_projects.constFind(row.projectId);
        return found == m_projects.cend() ? QStringLiteral("No project") : found->name;
    }
    case client: {
        const auto found = m_projects.constFind(row.projectId);
        return found == m_projects.cend() ? QStringLiteral("No client") : found->client;
    }
    case note:
        return TimeLog::noteText(m_store.db(), row.entry);
    case hours:
        return Fmt::hours(row.entry.hours);
    case billing:
        return TimeLog::billingText(TimeLog::billing(row.entry));
    default:
        return {};
    }
}

QVariant TimeEntriesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TimeLog::Row& r = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(r, index.column());
    case IdRole:
        return r.id;
    case DateRole:
        return r.entry.date;
    case ProjectIdRole:
        return r.projectId;
    case Qt::ToolTipRole:
        if (index.column() == edit)
            return QStringLiteral("Edit this time");
        // These texts can be longer than their column, so the tooltip repeats them in full.
        if (index.column() == note || index.column() == project || index.column() == client)
            return displayText(r, index.column());
        return {};
    case Qt::AccessibleTextRole:
        // The edit column has no display text, so assistive tools need words of its own here.
        return index.column() == edit ? QStringLiteral("Edit this time") : displayText(r, index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == hours)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (index.column() == hours) {
            // A fixed-width font lines the digits up from row to row; its size is taken from the
            // application font to match the other columns.
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPointSizeF(QApplication::font().pointSizeF());
            return mono;
        }
        return {};
    case Qt::ForegroundRole:
        if (index.column() == billing) {
            if (TimeLog::billing(r.entry) == TimeLog::Billing::unbilled)
                return Theme::status(StatusColor::orange, QApplication::palette());
            return Theme::secondary(QApplication::palette());
        }
        return {};
    default:
        return {};
    }
}

QVariant TimeEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return title(Column(section));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((section == hours ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

void TimeEntriesModel::storeChanged() {
    // Rows come from projects; the texts also read tasks, clients, and the names frozen on sent
    // invoices and quotes for clients that are gone.
    const StoreChange& change = m_store.lastChange();
    // Invoices and quotes matter only while some project's client is gone, as only then can a name
    // come from them.
    if (change.touches(StoreChange::projects | StoreChange::tasks | StoreChange::clients) ||
        (m_goneClients && change.touches(StoreChange::invoices | StoreChange::quotes)))
        refresh();
}

void TimeEntriesModel::refresh() {
    const Database& db = m_store.db();
    const StoreChange& change = m_store.lastChange();
    bool namesChanged = false;
    // Project and client names come from projects, clients and sent documents: a ticked task
    // leaves them as they were.
    if (!m_projectsRead || change.touches(StoreChange::projects | StoreChange::clients |
                                          StoreChange::invoices | StoreChange::quotes)) {
        QHash<QUuid, ProjectTexts> projects;
        m_goneClients = false;
        for (const Project& p : db.projects) {
            // With duplicate ids the first project in stored order wins.
            if (projects.contains(p.id))
                continue;
            projects.insert(p.id,
                            {p.name, db.knownClientName(p.clientId).value_or(QStringLiteral("No client"))});
            // A project without any client does not count: only a set id that no longer resolves
            // makes sent documents matter.
            m_goneClients = m_goneClients || (p.clientId && !db.clients.containsId(*p.clientId));
        }
        // Compared before the move, so a change that leaves every name alike does not make the
        // whole table repaint.
        namesChanged = projects != m_projects;
        m_projects = std::move(projects);
        m_projectsRead = true;
    }
    // Beyond 32 ids, or with no titles kept yet, all tasks are read again instead.
    const bool fewTasks = !change.wholesale && change.ids.size() <= 32 && !m_taskTitles.isEmpty();
    if (change.touches(StoreChange::tasks) && fewTasks) {
        // A ticked or renamed task: only the titles of the records it touched are read again.
        for (const QUuid& id : change.ids) {
            const TaskItem* task = db.tasks.byId(id);
            const auto kept = m_taskTitles.constFind(id);
            // A ticked task keeps its title, so it matches neither branch and namesChanged stays
            // false. An id that belongs to no task and was never kept is passed over too.
            if (task && (kept == m_taskTitles.cend() || *kept != task->title)) {
                m_taskTitles.insert(id, task->title);
                namesChanged = true;
            } else if (!task && kept != m_taskTitles.cend()) {
                m_taskTitles.erase(kept);
                namesChanged = true;
            }
        }
    } else if (change.touches(StoreChange::tasks) || m_taskTitles.isEmpty()) {
        QHash<QUuid, QString> taskTitles;
        for (const TaskItem& task : db.tasks)
            if (!taskTitles.contains(task.id))
                taskTitles.insert(task.id, task.title);
        // The || keeps a true set by the project names above, even when the titles are unchanged.
        namesChanged = namesChanged || taskTitles != m_taskTitles;
        m_taskTitles = std::move(taskTitles);
    }
    // Rows are built from projects, so a change there goes on even with all names equal, such as
    // an entry whose hours were edited. A merely ticked task ends here.
    if (!namesChanged && !change.touches(StoreChange::projects))
        return;
    setRecords(m_rowCache.rows(db, m_start), [](const TimeLog::Row& row) { return row.id; });
    // Texts read from other records: every row may read differently.
    if (namesChanged && rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount_ - 1));
}
