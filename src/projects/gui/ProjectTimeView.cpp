/*
 * Builds a project's time page from top to bottom: a box of finished tasks whose estimates were
 * not logged, the time table, and a bar with totals, "Log time" and two invoice buttons. After
 * construction the model's refreshed signal drives refresh(), which reads the store again and
 * rewrites the box, the totals and the state of the buttons. The button handlers change the store
 * through TaskBilling or InvoiceMakers and leave this page's widgets alone. Both invoice handlers
 * ask a charge question first, make the invoice in its callback and then navigate to it.
 */
#include "projects/gui/ProjectTimeView.h"

#include "invoicing/core/InvoiceMakers.h"
#include "invoicing/core/TaskBilling.h"
#include "invoicing/core/TimeLines.h"
#include "invoicing/gui/InvoiceTimeSheet.h"
#include "model/core/Fmt.h"
#include "nav/core/NavModel.h"
#include "projects/core/ProjectTimeModel.h"
#include "projects/gui/ProjectColors.h"
#include "store/core/Store.h"
#include "time/gui/AddTimeButton.h"
#include "time/gui/EditTimeButton.h"
#include "time/gui/TimeTableActions.h"
#include "time/gui/TimeTableLook.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/Divider.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The order matters at the end: refresh() touches the estimates box, the model and the bar's
// widgets, so it may run once all of them exist.
ProjectTimeView::ProjectTimeView(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_projectId(projectId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeEstimatesBox());
    m_model = new ProjectTimeModel(store, projectId, this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    QList<int> widths;
    // One width per column, appended in column order, so the position in the list is the column
    // number.
    for (int c = 0; c < ProjectTimeModel::columnCount_; ++c)
        widths.append(ProjectTimeModel::width(ProjectTimeModel::Column(c)));
    TimeTableLook::apply(m_table, widths);
    column->addWidget(TimeTableLook::inPageMargins(m_table), 1);
    m_actions = new TimeTableActions(store, &nav, m_table, ProjectTimeModel::IdRole);
    // The pencil just reports which entry to edit; the actions object does the editing. Both are
    // given the same IdRole, so they identify a row by the same id.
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
    connect(m_completed, &QPushButton::clicked, this, &ProjectTimeView::invoiceCompleted);
    line->addWidget(m_completed);
    m_unbilled = new QPushButton(QStringLiteral("Invoice unbilled time"), bar);
    connect(m_unbilled, &QPushButton::clicked, this, &ProjectTimeView::invoiceUnbilled);
    line->addWidget(m_unbilled);
    column->addWidget(bar);

    // The model was built before this connection, so a refresh it made while starting up would go
    // unheard here. The direct call below does the first fill.
    connect(m_model, &ProjectTimeModel::refreshed, this, &ProjectTimeView::refresh);
    refresh();
}

// Returns the outer host, which carries the page margins, and keeps the inner frame in
// m_estimates. Hiding the host therefore removes the margins too; hiding just the frame would
// leave a gap above the table.
QWidget* ProjectTimeView::makeEstimatesBox() {
    auto* host = new QWidget(this);
    auto* margins = new QVBoxLayout(host);
    margins->setContentsMargins(16, 12, 16, 0);
    m_estimates = new QFrame(host);
    // The style sheet in refreshEstimates() selects by this name. QLabel is itself a QFrame, so a
    // plain QFrame rule would also paint the labels inside the box.
    m_estimates->setObjectName(QStringLiteral("estimates"));
    auto* box = new QVBoxLayout(m_estimates);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(6);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(m_estimates);
    icon->setPixmap(Icons::tinted(QStringLiteral("clock.badge.exclamationmark"), 14, ProjectColors::orange(),
                                  devicePixelRatioF()));
    top->addWidget(icon);
    m_estimatesHeadline = new QLabel(m_estimates);
    QFont headline = Theme::font(Theme::TextStyle::callout, font());
    headline.setWeight(QFont::DemiBold);
    m_estimatesHeadline->setFont(headline);
    top->addWidget(m_estimatesHeadline);
    top->addStretch(1);
    m_logAll = new QToolButton(m_estimates);
    AddButtonStyle::apply(m_logAll);
    Ui::handCursor(m_logAll);
    // Reads the member at click time, so what gets logged is the list from the latest refresh, the
    // same one the headline and button text were made from.
    connect(m_logAll, &QToolButton::clicked, this, [this] {
        TaskBilling::logEstimatesAsTime(m_store, m_undoneEstimates);
    });
    top->addWidget(m_logAll);
    box->addLayout(top);
    // The task lines have a layout of their own, so they can be cleared and rebuilt without
    // touching the headline above or the note below.
    m_estimateLines = new QVBoxLayout;
    m_estimateLines->setSpacing(6);
    box->addLayout(m_estimateLines);
    auto* note = new FitLabel(
        QStringLiteral("Only logged time shows here and can be invoiced. Logging uses the estimate as the time "
                       "spent, dated when the task was finished; you can change or delete it afterwards."),
        m_estimates);
    note->setTextStyle(Theme::TextStyle::caption);
    note->setColorRole([](const QPalette& palette) { return Theme::secondary(palette); });
    box->addWidget(note);
    margins->addWidget(m_estimates);
    return host;
}

// Fetches the tasks, then rebuilds everything that depends on them. The list is stored before the
// texts are made, so headline, button and lines agree.
void ProjectTimeView::refreshEstimates() {
    m_undoneEstimates = TaskBilling::doneTasksWithoutTime(m_store.db(), m_projectId);
    // The parent is the host from makeEstimatesBox(); with no tasks the whole strip goes, margins
    // included.
    m_estimates->parentWidget()->setVisible(!m_undoneEstimates.isEmpty());
    // HexArgb writes the alpha into the colour name. The default name() drops it, and the box
    // would turn solid orange.
    m_estimates->setStyleSheet(QStringLiteral("QFrame#estimates { background: %1; border-radius: 8px; }")
                                   .arg(Theme::withOpacity(ProjectColors::orange(), 0.10).name(QColor::HexArgb)));
    m_estimatesHeadline->setText(ProjectTimeModel::estimatesHeadline(m_undoneEstimates));
    m_logAll->setText(ProjectTimeModel::logAllText(m_undoneEstimates));
    Ui::clearLayout(m_estimateLines);
    const QFont callout = Theme::font(Theme::TextStyle::callout, font());
    for (const TaskItem& task : m_undoneEstimates) {
        auto* row = new QWidget(m_estimates);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* title = new QLabel(task.title, row);
        // Titles are free text. QLabel guesses the format by default, so a title like
        // "<b>Call</b>" would be shown as bold text instead of as typed.
        title->setTextFormat(Qt::PlainText);
        title->setFont(callout);
        line->addWidget(title, 1);
        auto* estimate = new QLabel(QStringLiteral("Estimate ") + Fmt::hours(task.estimateHours), row);
        estimate->setFont(callout);
        estimate->setForegroundRole(QPalette::PlaceholderText);
        line->addWidget(estimate);
        auto* log = new QPushButton(QStringLiteral("Log as time"), row);
        log->setObjectName(QStringLiteral("logAsTime"));
        Ui::handCursor(log);
        // The task is captured by value, because the loop variable refers into m_undoneEstimates,
        // which the next refresh replaces. It goes in as a list of one, through the same call as
        // "Log all".
        connect(log, &QPushButton::clicked, this, [this, task] { TaskBilling::logEstimatesAsTime(m_store, {task}); });
        line->addWidget(log);
        m_estimateLines->addWidget(row);
    }
}

// The entries fetched here serve the question; the invoice is made from a second fetch in the
// callback. If no invoice comes back, the page stays where it is.
void ProjectTimeView::invoiceCompleted() {
    const QList<TimeEntry> entries = TimeLines::uninvoicedCompletedTaskTime(m_store.db(), m_projectId);
    m_question = InvoiceTimeSheet::askCharge(m_store, m_projectId, entries, this, [this](bool charge) {
        // Fetched again: the time may have changed while the question was open.
        const QList<TimeEntry> now = TimeLines::uninvoicedCompletedTaskTime(m_store.db(), m_projectId);
        if (const auto invoice = InvoiceMakers::invoiceTime(m_store, m_projectId, now, std::nullopt, charge))
            m_nav.navigate(Route::invoice(invoice->id));
    });
}

void ProjectTimeView::invoiceUnbilled() {
    // The entries are passed for the question alone. The callback hands over just the project and
    // the answer, so no list from before the question reaches the invoice.
    m_question = InvoiceTimeSheet::askCharge(m_store, m_projectId, unbilledEntries(), this, [this](bool charge) {
        if (const auto invoice = InvoiceMakers::invoiceFromUnbilledTime(m_store, m_projectId, charge))
            m_nav.navigate(Route::invoice(invoice->id));
    });
}

QList<TimeEntry> ProjectTimeView::unbilledEntries() const {
    // The project may be gone from the store; the result is then an empty list.
    const Project* project = m_store.db().projects.byId(m_projectId);
    return project ? TimeLines::unbilledBillable(*project) : QList<TimeEntry>();
}

// Null before the first question and again once the sheet is deleted, as m_question is a QPointer.
InvoiceTimeSheet* ProjectTimeView::question() const {
    return m_question;
}

void ProjectTimeView::refresh() {
    refreshEstimates();
    m_totals->setText(m_model->totals());
    const QList<TimeEntry> completed = TimeLines::uninvoicedCompletedTaskTime(m_store.db(), m_projectId);
    double completedHours = 0;
    // Adds up the hours for the button text: entries of 1.5 and 2 hours give 3.5.
    for (const TimeEntry& entry : completed)
        completedHours += entry.hours;
    // Shown when there are entries, whatever their hours, so a single entry of 0 hours still shows
    // the button. The unbilled button below goes by hours instead and hides at 0.
    m_completed->setVisible(!completed.isEmpty());
    m_completed->setText(QStringLiteral("Invoice completed tasks (") + Fmt::hours(completedHours) +
                         QLatin1Char(')'));
    // The draft affects the tooltip alone: with one, the tip names the invoice that gets the
    // lines; without one, it announces a new invoice.
    const auto draft = InvoiceMakers::latestDraft(m_store.db(), m_projectId);
    m_completed->setToolTip(
        draft ? QStringLiteral("Adds a line per completed task, billable or not, to draft invoice ") + draft->number
              : QStringLiteral("Makes an invoice with a line per completed task, billable or not"));
    m_unbilled->setVisible(m_model->unbilledHours() > 0);
}
