/*
 * Builds the Activity tab: a composer with kind, moment and text, and the list of what was logged
 * for the client. The chosen moment lives in m_date and is changed through setDate, so the
 * button's text follows it. Logging and deleting don't touch the list; they change the store
 * through ClientActions, and ShownChanges then has refresh rebuild the rows from it.
 */
#include "clients/gui/ActivityView.h"

#include "clients/core/ClientActions.h"
#include "clients/gui/ClientLogList.h"
#include "clients/gui/TextRowsModel.h"
#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "store/core/Store.h"
#include "ui/gui/Icons.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/TabMovesFocus.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

ActivityView::ActivityView(Store& store, const QUuid& clientId, QWidget* parent)
    : QWidget(parent), m_store(store), m_clientId(clientId), m_date(Clock::now()) {
    m_model = new TextRowsModel(this);
    m_list = ClientLogList::make(
        m_model, QStringLiteral("Log calls, emails and meetings to build a history with this client."), this);
    QHBoxLayout* composer = ClientLogList::layOut(this, m_list);
    m_kind = new QComboBox(this);
    m_kind->setAccessibleName(QStringLiteral("Kind"));
    for (ActivityKind kind : allCases<ActivityKind>())
        m_kind->addItem(Icons::icon(ClientActions::kindSymbol(kind)), ClientActions::kindLabel(kind),
                        int(kind));
    // Found by the kind stored as item data, so the preset doesn't depend on the order of the
    // cases.
    m_kind->setCurrentIndex(m_kind->findData(int(ActivityKind::call)));
    m_kind->setFixedWidth(110);
    composer->addWidget(m_kind, 0, Qt::AlignBottom);
    m_dateButton = new QPushButton(this);
    m_dateButton->setToolTip(QStringLiteral("When it happened"));
    composer->addWidget(m_dateButton, 0, Qt::AlignBottom);
    m_summary = new QPlainTextEdit(this);
    m_summary->setPlaceholderText(QStringLiteral("What happened?"));
    m_summary->setAccessibleName(QStringLiteral("What happened?"));
    // A plain text edit would otherwise take Tab as a character to insert.
    tabMovesFocus(m_summary);
    // Two lines and 12 pixels to spare: a line spacing of 17 gives a height of 46.
    m_summary->setFixedHeight(m_summary->fontMetrics().lineSpacing() * 2 + 12);
    composer->addWidget(m_summary, 1, Qt::AlignBottom);
    m_log = new QPushButton(QStringLiteral("Log"), this);
    composer->addWidget(m_log, 0, Qt::AlignBottom);

    connect(m_log, &QPushButton::clicked, this, &ActivityView::log);
    connect(m_dateButton, &QPushButton::clicked, this, &ActivityView::pickDate);
    connect(m_summary, &QPlainTextEdit::textChanged, this,
            [this] { m_log->setEnabled(ClientActions::canLog(m_summary->toPlainText())); });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ClientLogList::showMenu(m_list, at, QStringLiteral("Delete"), [this](const QUuid& id) {
            ClientActions::deleteActivity(m_store, m_clientId, id);
        });
    });
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    // The empty field has not sent textChanged yet, so the button's first state is set by hand.
    m_log->setEnabled(false);
    // m_date already holds this moment; the call is needed for the button's text.
    setDate(m_date);
    refresh();
}

void ActivityView::setDate(const QDateTime& date) {
    m_date = date;
    m_dateButton->setText(ClientLogList::when(date));
}

void ActivityView::refresh() {
    // Null once the client is gone; the rows then stay empty and the list is cleared.
    const Client* client = m_store.db().clients.byId(m_clientId);
    QList<TextRowsModel::Row> rows;
    if (client)
        for (const Activity& entry : ClientActions::sortedActivities(client->activities)) {
            TextRowsModel::Row row;
            row.id = entry.id;
            row.symbol = ClientActions::kindSymbol(entry.kind);
            row.title = ClientActions::kindLabel(entry.kind);
            row.detail = ClientLogList::when(entry.date);
            row.body = entry.summary;
            rows.append(row);
        }
    m_model->setRows(rows);
}

void ActivityView::log() {
    const QString summary = m_summary->toPlainText();
    // Asked again because log() is public and can be called without the button, whose enabled
    // state is the other guard.
    if (!ClientActions::canLog(summary))
        return;
    ClientActions::logActivity(m_store, m_clientId, ActivityKind(m_kind->currentData().toInt()), m_date,
                               summary);
    // Clearing sends textChanged, so the button's state is worked out anew for the empty field.
    m_summary->clear();
    // The kind stays chosen for the next entry, while the moment goes back to the present.
    setDate(Clock::now());
}

void ActivityView::pickDate() {
    // A popup: the day on a calendar, the hour and minute beside "Now"; it closes on a click outside.
    auto* popup = new QWidget(this, Qt::Popup);
    // Each press makes a new popup, so a closed one must delete itself and its children instead of
    // staying under this view.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(popup);
    column->setSpacing(8);
    auto* calendar = new QCalendarWidget(popup);
    // The calendar and the clock show local time: 23:30 UTC is 01:30 on the next day at UTC+2.
    // Each choice below takes effect at once, so closing the popup undoes nothing.
    calendar->setSelectedDate(m_date.toLocalTime().date());
    column->addWidget(calendar);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Time"), popup));
    auto* time = new QTimeEdit(m_date.toLocalTime().time(), popup);
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    row->addWidget(time);
    row->addStretch(1);
    auto* now = new QPushButton(QStringLiteral("Now"), popup);
    row->addWidget(now);
    column->addLayout(row);
    connect(calendar, &QCalendarWidget::clicked, this,
            [this](const QDate& day) { setDate(DayRules::onDay(m_date, day)); });
    connect(time, &QTimeEdit::timeChanged, this, [this](const QTime& at) {
        // Drops the seconds, which the field doesn't show: 14:05:37 becomes 14:05:00. The day
        // comes from m_date, so one picked on the calendar is kept.
        const QTime whole(at.hour(), at.minute());
        setDate(QDateTime(m_date.toLocalTime().date(), whole).toUTC());
    });
    connect(now, &QPushButton::clicked, popup, [this, calendar, time] {
        const QDateTime current = Clock::now();
        calendar->setSelectedDate(current.toLocalTime().date());
        time->setTime(current.toLocalTime().time());
        // Must come last: setTime above can send timeChanged, whose handler puts the whole minute
        // on the day m_date still has. At 14:05:37 that would leave 14:05:00 on the old day; this
        // call sets today's exact moment. Selecting the date in code sends no clicked signal, so
        // the calendar's handler doesn't run.
        setDate(current);
    });
    // A popup is a window of its own and is placed in screen coordinates, here at the button's
    // lower left corner.
    popup->move(m_dateButton->mapToGlobal(QPoint(0, m_dateButton->height())));
    popup->show();
}
