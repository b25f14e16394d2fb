#include "time/gui/TimeEntriesModel.h"

#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/gui/Theme.h"

#include <QApplication>
#include <QFontDatabase>

TimeEntriesModel::TimeEntriesModel(Store& store, QObject* parent) : QAbstractTableModel(parent), m_store(store) {
    connect(&store, &Store::changed, this, &TimeEntriesModel::refresh);
    refresh();
}

int TimeEntriesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TimeEntriesModel::columnCount(const QModelIndex& parent) const {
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
        return TimeLog::dateText(row.entry.date);
    case project: {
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
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TimeLog::Row& r = m_rows.at(index.row());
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
        if (index.column() == note || index.column() == project || index.column() == client)
            return displayText(r, index.column());
        return {};
    case Qt::AccessibleTextRole:
        return index.column() == edit ? QStringLiteral("Edit this time") : displayText(r, index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == hours)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (index.column() == hours) {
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

void TimeEntriesModel::refresh() {
    const Database& db = m_store.db();
    QHash<QUuid, ProjectTexts> projects;
    for (const Project& p : db.projects)
        if (!projects.contains(p.id))
            projects.insert(p.id, {p.name, TimeLog::clientText(db, p.id)});
    QHash<QUuid, QString> taskTitles;
    for (const TaskItem& task : db.tasks)
        if (!taskTitles.contains(task.id))
            taskTitles.insert(task.id, task.title);
    QList<TimeLog::Row> rows = TimeLog::allRows(db);

    bool sameRows = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameRows && i < rows.size(); ++i)
        sameRows = rows[i].id == m_rows[i].id && rows[i].projectId == m_rows[i].projectId;
    if (!sameRows) {
        beginResetModel();
        m_rows = std::move(rows);
        m_projects = std::move(projects);
        m_taskTitles = std::move(taskTitles);
        endResetModel();
        return;
    }
    const bool namesChanged = projects != m_projects || taskTitles != m_taskTitles;
    m_projects = std::move(projects);
    m_taskTitles = std::move(taskTitles);
    // Only the entries that changed are reported, in runs, so the proxy re-sorts little.
    qsizetype runStart = -1;
    for (qsizetype i = 0; i <= rows.size(); ++i) {
        const bool changed = i < rows.size() && (namesChanged || !(rows[i].entry == m_rows[i].entry));
        if (i < rows.size() && changed) {
            m_rows[i] = rows[i];
            if (runStart < 0)
                runStart = i;
        } else if (runStart >= 0) {
            Q_EMIT dataChanged(index(int(runStart), 0), index(int(i - 1), columnCount_ - 1));
            runStart = -1;
        }
    }
}
