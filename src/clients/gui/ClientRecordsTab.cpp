/*
 * Shows either the projects or the invoices of one client as text rows, the kind being fixed when
 * the tab is made. Each change of the store rebuilds all rows from the lookups, and a click turns
 * the row's number back into a record id, which is opened on the page that fits the kind.
 */
#include "clients/gui/ClientRecordsTab.h"

#include "app/core/NavModel.h"
#include "clients/gui/ClientLogList.h"
#include "clients/gui/TextRowsModel.h"
#include "model/core/Fmt.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "ui/core/PickerOptions.h"
#include "ui/gui/RowListView.h"

#include <QLocale>
#include <QVBoxLayout>

namespace {
QString projectStatusLabel(ProjectStatus status) {
    // Without a default branch, compilers that check switches over enums can point out a status
    // added later. Cancelled leaves the switch and takes the return below, as would a value
    // outside the enum.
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
} // namespace

ClientRecordsTab::ClientRecordsTab(Store& store, NavModel& nav, const QUuid& clientId, Kind kind,
                                   QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_clientId(clientId), m_kind(kind) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_model = new TextRowsModel(this);
    m_list = ClientLogList::make(m_model,
                                 kind == Kind::projects ? QStringLiteral("No projects for this client yet.")
                                                        : QStringLiteral("No invoices for this client yet."),
                                 this);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_list);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { open(index.row()); });
    // Any change counts, since a row draws on several parts of the store: an invoice's currency,
    // for one, is worked out with the settings.
    connect(&store, &Store::changed, this, &ClientRecordsTab::refresh);
    refresh();
}

// Replaces all rows at once, in the order the lookup returns them. Row ids are project ids or
// invoice ids depending on m_kind, and open relies on that same m_kind to read them.
void ClientRecordsTab::refresh() {
    const Database& db = m_store.db();
    QList<TextRowsModel::Row> rows;
    if (m_kind == Kind::projects) {
        for (const Project& project : Lookups::projectsFor(db, m_clientId)) {
            TextRowsModel::Row row;
            row.id = project.id;
            row.symbol = QStringLiteral("folder");
            row.title = PickerOptions::projectText(project);
            row.detail = projectStatusLabel(project.status);
            // Projects without a due date leave the right side empty. The moment is turned into
            // local time before its day is taken: 2 June 22:00 UTC shows as 3 June in a zone two
            // hours ahead.
            if (project.dueDate)
                row.trailing =
                    QStringLiteral("Due ") +
                    QLocale().toString(project.dueDate->toLocalTime().date(), QStringLiteral("d MMM yyyy"));
            rows.append(row);
        }
    } else {
        for (const Invoice& invoice : Lookups::invoicesFor(db, m_clientId)) {
            TextRowsModel::Row row;
            row.id = invoice.id;
            row.symbol = QStringLiteral("doc.text");
            row.title = invoice.number;
            row.detail =
                label(invoice.status()) + QStringLiteral(" · ") +
                QLocale().toString(invoice.issueDate.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
            row.trailing = Fmt::money(invoice.total(), invoice.currency(db.settings));
            rows.append(row);
        }
    }
    m_model->setRows(rows);
}

// The method is public, so the row is checked first: -1, the row of an invalid index, or a number
// past the end does nothing.
void ClientRecordsTab::open(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QUuid id = m_model->rows().at(row).id;
    m_nav.navigate(m_kind == Kind::projects ? Route::project(id) : Route::invoice(id));
}
