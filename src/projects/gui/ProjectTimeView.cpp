#include "projects/gui/ProjectTimeView.h"

#include "app/core/NavModel.h"
#include "model/core/Fmt.h"
#include "projects/core/ProjectTimeModel.h"
#include "store/core/InvoiceMakers.h"
#include "store/core/Store.h"
#include "store/core/TimeLines.h"
#include "time/gui/AddTimeButton.h"
#include "time/gui/EditTimeButton.h"
#include "time/gui/TimeTableActions.h"
#include "time/gui/TimeTableLook.h"
#include "ui/gui/Divider.h"
#include "ui/gui/Theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {} // namespace

ProjectTimeView::ProjectTimeView(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_projectId(projectId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_model = new ProjectTimeModel(store, projectId, this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    QList<int> widths;
    for (int c = 0; c < ProjectTimeModel::columnCount_; ++c)
        widths.append(ProjectTimeModel::width(ProjectTimeModel::Column(c)));
    TimeTableLook::apply(m_table, widths);
    column->addWidget(m_table, 1);
    m_actions = new TimeTableActions(store, &nav, m_table, ProjectTimeModel::IdRole);
    auto* pencil = new EditTimeButton(m_table, ProjectTimeModel::edit, ProjectTimeModel::IdRole);
    connect(pencil, &EditTimeButton::editRequested, m_actions, &TimeTableActions::edit);
    column->addWidget(new Divider(this));

    auto* bar = new QWidget(this);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(16, 10, 16, 10);
    m_totals = new QLabel(bar);
    m_totals->setFont(Theme::font(Theme::TextStyle::callout, font()));
    m_totals->setForegroundRole(QPalette::PlaceholderText);
    line->addWidget(m_totals);
    line->addStretch(1);
    m_add = new AddTimeButton(store, projectId, false, bar);
    line->addWidget(m_add);
    m_completed = new QPushButton(bar);
    connect(m_completed, &QPushButton::clicked, this, [this] {
        const QList<TimeEntry> entries = TimeLines::uninvoicedCompletedTaskTime(m_store.db(), m_projectId);
        if (const auto invoice = InvoiceMakers::invoiceTime(m_store, m_projectId, entries, std::nullopt, true))
            m_nav.navigate(Route::invoice(invoice->id));
    });
    line->addWidget(m_completed);
    m_unbilled = new QPushButton(QStringLiteral("Invoice unbilled time"), bar);
    connect(m_unbilled, &QPushButton::clicked, this, [this] {
        if (const auto invoice = InvoiceMakers::invoiceFromUnbilledTime(m_store, m_projectId, true))
            m_nav.navigate(Route::invoice(invoice->id));
    });
    line->addWidget(m_unbilled);
    column->addWidget(bar);

    connect(m_model, &QAbstractItemModel::modelReset, this, &ProjectTimeView::refresh);
    refresh();
}

void ProjectTimeView::refresh() {
    m_totals->setText(m_model->totals());
    const QList<TimeEntry> completed = TimeLines::uninvoicedCompletedTaskTime(m_store.db(), m_projectId);
    double completedHours = 0;
    for (const TimeEntry& entry : completed)
        completedHours += entry.hours;
    // Time is charged without a question only at the project's own hourly rate; the question for
    // agreed prices and missing rates comes with the invoicing screens, and until then those
    // projects don't offer the buttons.
    const Project* project = m_store.db().projects.byId(m_projectId);
    const bool chargesPlainly =
        project && project->budgetType == BudgetType::hourly && project->hourlyRate > 0;
    m_completed->setVisible(chargesPlainly && !completed.isEmpty());
    m_completed->setText(QStringLiteral("Invoice completed tasks (") + Fmt::hours(completedHours) +
                         QLatin1Char(')'));
    m_unbilled->setVisible(chargesPlainly && m_model->unbilledHours() > 0);
}
