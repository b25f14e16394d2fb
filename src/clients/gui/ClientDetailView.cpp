/*
 * Puts together a client's page: the header, a row of segments of which one is checked, and the
 * widget of the chosen tab. The constructor, a click on a segment and showEvent all go through
 * setTab, which replaces the old widget with a new one from makeTab. Button ids are the ClientTab
 * values, so an id from the group casts straight back to a tab. A request from another page is
 * taken when this page is shown, and so overrides the tab it was built with.
 */
#include "clients/gui/ClientDetailView.h"

#include "clients/gui/ActivityView.h"
#include "clients/gui/ClientDetailsForm.h"
#include "clients/gui/ClientFilesView.h"
#include "clients/gui/ClientHeader.h"
#include "clients/gui/ClientInvoicesTab.h"
#include "clients/gui/ClientLogList.h"
#include "clients/gui/ClientNotesView.h"
#include "clients/gui/ClientProjectsTab.h"
#include "clients/gui/ContactsEditor.h"
#include "ui/gui/SegmentKeys.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

ClientDetailView::ClientDetailView(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_clientId(clientId),
      m_tab(ClientTabs::initial(QApplication::arguments())) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_header = new ClientHeader(store, nav, clientId, this);
    m_column->addWidget(m_header);

    auto* bar = new QWidget(this);
    bar->setAccessibleName(QStringLiteral("Tabs"));
    auto* segments = new QHBoxLayout(bar);
    segments->setContentsMargins(16, 0, 16, 8);
    segments->setSpacing(0);
    m_tabs = new QButtonGroup(bar);
    m_tabs->setExclusive(true);
    for (ClientTab tab : ClientTabs::all()) {
        auto* segment = new QToolButton(bar);
        segment->setText(ClientTabs::label(tab));
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_tabs->addButton(segment, int(tab));
        segments->addWidget(segment);
    }
    // The chosen segment stands out in light and dark alike.
    const QColor accent = Theme::accent();
    bar->setStyleSheet(QStringLiteral("QToolButton:checked { background-color: rgba(%1, %2, %3, 0.30); }")
                           .arg(accent.red())
                           .arg(accent.green())
                           .arg(accent.blue()));
    m_column->addWidget(bar);
    m_column->addWidget(ClientLogList::divider(this));
    SegmentKeys::follow(m_tabs);
    // idClicked is not sent when a button is checked in code, so the setChecked in setTab doesn't
    // lead back here.
    connect(m_tabs, &QButtonGroup::idClicked, this, [this](int id) { setTab(ClientTab(id)); });
    Ui::clearsAutoFocus(this);
    setTab(m_tab);
}

void ClientDetailView::setTab(ClientTab tab) {
    // Missing content counts as a change. That is how the constructor and setLoginsFactory get a
    // widget built although the tab asked for is already m_tab.
    const bool changed = tab != m_tab || !m_content;
    m_tab = tab;
    if (QAbstractButton* segment = m_tabs->button(int(tab)))
        segment->setChecked(true);
    if (!changed)
        return;
    // The tab left goes with everything it held (a half-typed note, a chosen filter).
    delete m_content;
    m_content = makeTab(tab);
    m_column->addWidget(m_content, 1);
    // While the page is hidden nothing is needed here, as the child is shown along with its
    // parent.
    if (isVisible())
        m_content->show(); // at once, so it serves its part of a request now
    Ui::clearTextFocusSoon();
}

void ClientDetailView::setLoginsFactory(LoginsFactory factory) {
    m_loginsFactory = std::move(factory);
    // The constructor may already have opened Logins with an empty widget, since no factory was
    // set then. That widget is deleted and the pointer set to null, without which setTab would see
    // no change and return early. On another tab the factory just waits for makeTab.
    if (m_tab == ClientTab::logins) {
        delete m_content;
        m_content = nullptr;
        setTab(m_tab);
    }
}

QWidget* ClientDetailView::makeTab(ClientTab tab) {
    switch (tab) {
    case ClientTab::details:
        return new ClientDetailsForm(m_store, m_clientId, this);
    case ClientTab::contacts:
        return new ContactsEditor(m_store, m_nav, m_clientId, this);
    case ClientTab::files:
        return new ClientFilesView(m_store, m_clientId, this);
    case ClientTab::logins:
        // Without a factory an empty widget stands in, not null, because setTab adds the result to
        // the layout and may show it.
        return m_loginsFactory ? m_loginsFactory(this) : new QWidget(this);
    case ClientTab::notes:
        return new ClientNotesView(m_store, m_nav, m_clientId, this);
    case ClientTab::activity:
        return new ActivityView(m_store, m_clientId, this);
    case ClientTab::projects:
        return new ClientProjectsTab(m_store, m_nav, m_clientId, this);
    case ClientTab::invoices:
        break;
    }
    return new ClientInvoicesTab(m_store, m_nav, m_clientId, this);
}

void ClientDetailView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A request from another page is served by the first client page to come on screen.
    if (const auto requested = ClientTabRequest::takeNext(m_clientId))
        setTab(*requested);
}
