/*
 * Shows one client's identity and money figures and writes edits straight back to the store. The
 * constructor builds the widgets with empty texts where the content depends on the client, then
 * refresh() fills them, and it runs again on store and palette changes. Edits go by client id
 * through RecordEdit or ClientActions and don't update the widgets themselves. Since typing in the
 * name field also changes the store, refresh() has to avoid disturbing the field being typed in.
 */
#include "clients/gui/ClientHeader.h"

#include "clients/core/ClientActions.h"
#include "clients/core/ClientFigures.h"
#include "clients/core/ClientsFilter.h"
#include "clients/gui/ClientRowDelegate.h"
#include "clients/gui/StatMini.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "store/core/RecordEdit.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/ElidingLineEdit.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ImagePicker.h"
#include "ui/gui/LogoView.h"
#include "ui/gui/Pill.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int logoSide = 56;
} // namespace

ClientHeader::ClientHeader(Store& store, NavModel& nav, const QUuid& clientId, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav), m_clientId(clientId) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);

    m_logoButton = new QToolButton(this);
    m_logoButton->setAutoRaise(true);
    // The button is 56 + 4 = 60 wide and high, and the logo is moved to (2, 2), which leaves a
    // margin of 2 on every side.
    m_logoButton->setFixedSize(logoSide + 4, logoSide + 4);
    m_logoButton->setToolTip(QStringLiteral("Click to choose a logo"));
    m_logoButton->setAccessibleName(QStringLiteral("Logo"));
    m_logoButton->setContextMenuPolicy(Qt::CustomContextMenu);
    Ui::handCursor(m_logoButton);
    m_logo = new LogoView({}, {}, logoSide, m_logoButton);
    m_logo->move(2, 2);
    // The logo covers most of the button, so it lets clicks through; otherwise neither the chooser
    // nor the context menu would open there.
    m_logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_logoButton, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Remove logo"), this, &ClientHeader::removeLogo);
        menu.exec(m_logoButton->mapToGlobal(at));
    });
    connect(m_logoButton, &QToolButton::clicked, this, &ClientHeader::chooseLogo);
    row->addWidget(m_logoButton);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = new ElidingLineEdit(this);
    m_name->setFrame(false);
    m_name->setPlaceholderText(QStringLiteral("Client name"));
    m_name->setAccessibleName(QStringLiteral("Client name"));
    QFont title = Theme::font(Theme::TextStyle::title2, QApplication::font());
    title.setWeight(QFont::DemiBold);
    m_name->setFont(title);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    // textEdited comes only from the user's typing, not from setText, so filling the field in
    // refresh() doesn't write to the store. Each keystroke is stored at once.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        RecordEdit::edit(m_store, &Database::clients, m_clientId,
                         [&](Client& client) { client.name = text; });
    });
    texts->addWidget(m_name);
    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    // Text and colour stay empty until refresh() knows the client's status.
    m_status = new Pill(QString(), QColor(), this);
    m_archivedPill = new Pill(QStringLiteral("Archived"),
                              ClientRowDelegate::statusColor(ClientStatus::former, palette()), this);
    m_website = new AppLink(QString(), this);
    m_website->setFont(Theme::font(Theme::TextStyle::caption, QApplication::font()));
    // Opens the text shown at the time of the click, so a later change of website needs no new
    // connection.
    connect(m_website, &AppLink::clicked, this,
            [this] { Ui::openURLString(this, m_store, m_website->text()); });
    pills->addWidget(m_status);
    pills->addWidget(m_archivedPill);
    pills->addWidget(m_website);
    pills->addStretch(1);
    texts->addLayout(pills);
    row->addLayout(texts, 1);

    m_outstanding = new StatMini(QStringLiteral("Outstanding"), this);
    m_paid = new StatMini(QStringLiteral("Paid to date"), this);
    row->addWidget(m_outstanding, 0, Qt::AlignTop);
    row->addWidget(m_paid, 0, Qt::AlignTop);

    m_menuButton = new QToolButton(this);
    m_menuButton->setIconSize(QSize(22, 22));
    m_menuButton->setAccessibleName(QStringLiteral("More"));
    m_menuButton->setToolTip(QStringLiteral("More"));
    // The button has no action of its own, so a press opens the menu directly.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setAutoRaise(true);
    // Hides the small arrow that Qt draws on a button with a menu.
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    Ui::handCursor(m_menuButton);
    m_menu = new QMenu(m_menuButton);
    // Has no text yet because the wording depends on whether the client is archived; the pointer
    // is kept so that refresh() can set it.
    m_archiveAction = m_menu->addAction(QString(), this, &ClientHeader::toggleArchived);
    m_menu->addAction(QStringLiteral("New invoice"), this, &ClientHeader::newInvoice);
    m_menu->addAction(QStringLiteral("New project"), this, &ClientHeader::newProject);
    m_menuButton->setMenu(m_menu);
    row->addWidget(m_menuButton);

    // Listens to every kind of change, as the figures are worked out from the whole database and
    // not just from the client record.
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { refresh(); });
    // Has to come after all the widgets are created, since refresh() uses them without checking.
    refresh();
    tintMenuSymbol();
}

void ClientHeader::tintMenuSymbol() {
    // The colour is drawn into the icon, so it doesn't follow the palette by itself and the icon
    // is made again when the palette changes.
    m_menuButton->setIcon(QIcon(Icons::tinted(QStringLiteral("ellipsis.circle"), 22,
                                              Theme::secondary(palette()), devicePixelRatioF())));
}

void ClientHeader::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        tintMenuSymbol();
        refresh(); // the pills' and the overdue note's colours
    }
    QWidget::changeEvent(event);
}

void ClientHeader::refresh() {
    // If the client is gone, the header keeps what it last showed.
    const Client* client = m_store.db().clients.byId(m_clientId);
    if (!client)
        return;
    m_logo->setName(client->name);
    // A client without a logo passes empty data, which also clears a logo shown before.
    m_logo->setData(client->logo.value_or(QByteArray()));
    // After a keystroke the store already holds the field's text, so nothing is set. Without this
    // test setText would move the cursor to the end while the user types in the middle of the
    // name.
    if (m_name->text() != client->name) {
        m_name->setText(client->name);
        // A name longer than the field shows its beginning, not its end, until the user edits it.
        if (!m_name->hasFocus())
            m_name->setCursorPosition(0);
    }
    m_status->setText(caseLabel(client->status));
    m_status->setColor(ClientRowDelegate::statusColor(client->status, palette()));
    m_archivedPill->setVisible(client->archived);
    m_website->setText(client->website);
    // An empty website hides the link, so it leaves no gap beside the pills.
    m_website->setVisible(!client->website.isEmpty());
    m_website->updateGeometry();
    m_archiveAction->setText(client->archived ? QStringLiteral("Unarchive client")
                                              : QStringLiteral("Archive client"));

    const ClientFigures figures = ClientFigures::of(m_store.db(), m_clientId, Clock::now());
    m_outstanding->setValue(figures.outstanding.mainText(), figures.outstanding.othersText());
    // The note depends on the number of overdue invoices: with a count of 2 it is the overdue
    // amount followed by " overdue", and with 0 no note is passed, which replaces one from an
    // earlier refresh.
    m_outstanding->setNote(figures.overdueCount > 0
                               ? std::optional(figures.overdue.text() + QStringLiteral(" overdue"))
                               : std::nullopt,
                           Theme::status(StatusColor::red, palette()));
    m_paid->setValue(figures.paidToDate.mainText(), figures.paidToDate.othersText());
    m_paid->setToolTip(figures.paidThisYear.text() + QStringLiteral(" this year"));
}

void ClientHeader::chooseLogo() {
    const auto picked = ImagePicker::pick(this, 400);
    // Without a picked image the present logo stays.
    if (!picked)
        return;
    RecordEdit::edit(m_store, &Database::clients, m_clientId, [&](Client& client) { client.logo = *picked; });
}

void ClientHeader::removeLogo() {
    // Leaves the logo unset, not empty; refresh() turns that into empty data for the view.
    RecordEdit::edit(m_store, &Database::clients, m_clientId, [](Client& client) { client.logo.reset(); });
}

void ClientHeader::newInvoice() {
    // Navigates only if an invoice was created, since the route needs its id.
    if (const auto id = ClientActions::newInvoice(m_store, m_clientId))
        m_nav.navigate(Route::invoice(*id));
}

void ClientHeader::newProject() {
    if (const auto id = ClientActions::newProject(m_store, m_clientId))
        m_nav.navigate(Route::project(*id));
}

void ClientHeader::toggleArchived() {
    // Reads the state from the store at the time of the click and reverses it, so it doesn't rely
    // on the menu's wording. Without the client nothing happens.
    if (const Client* client = m_store.db().clients.byId(m_clientId))
        ClientActions::setArchived(m_store, m_clientId, !client->archived);
}
