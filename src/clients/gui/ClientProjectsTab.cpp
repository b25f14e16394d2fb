#include "clients/gui/ClientProjectsTab.h"

#include "app/core/NavModel.h"
#include "clients/gui/ClientLogList.h"
#include "clients/gui/TextRowsModel.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "ui/core/PickerOptions.h"
#include "ui/gui/RowListView.h"

#include <QLocale>
#include <QVBoxLayout>

namespace {

QString statusLabel(ProjectStatus status) {
    switch (status) {
    case ProjectStatus::planned:
        return QStringLiteral("Planned");
    case ProjectStatus::inProgress:
        return QStringLiteral("In progress");
    case ProjectStatus::onHold:
        return QStringLiteral("On hold");
    case ProjectStatus::review:
        return QStringLiteral("In review");
    case ProjectStatus::completed:
        return QStringLiteral("Completed");
    case ProjectStatus::cancelled:
        break;
    }
    return QStringLiteral("Cancelled");
}

QList<TextRowsModel::Row> rowsOf(const Database& db, const QUuid& clientId) {
    QList<TextRowsModel::Row> rows;
    for (const Project& project : Lookups::projectsFor(db, clientId)) {
        TextRowsModel::Row row;
        row.id = project.id;
        row.symbol = QStringLiteral("folder");
        row.title = PickerOptions::projectText(project);
        row.detail = statusLabel(project.status);
        if (project.dueDate)
            row.trailing = QStringLiteral("Due ") + QLocale().toString(project.dueDate->toLocalTime().date(),
                                                                       QStringLiteral("d MMM yyyy"));
        rows.append(row);
    }
    return rows;
}

} // namespace

QWidget* ClientProjectsTab::make(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent) {
    auto* tab = new QWidget(parent);
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    auto* model = new TextRowsModel(tab);
    RowListView* list = ClientLogList::make(model, QStringLiteral("No projects for this client yet."), tab);
    list->viewport()->setCursor(Qt::PointingHandCursor);
    column->addWidget(list);
    QObject::connect(list, &QListView::clicked, tab, [&nav](const QModelIndex& index) {
        nav.navigate(Route::project(index.data(TextRowsModel::IdRole).toUuid()));
    });
    auto refresh = [&store, model, clientId] { model->setRows(rowsOf(store.db(), clientId)); };
    QObject::connect(&store, &Store::changed, tab, refresh);
    refresh();
    return tab;
}
