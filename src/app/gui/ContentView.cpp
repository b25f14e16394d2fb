#include "app/gui/ContentView.h"

#include "app/gui/Screens.h"
#include "app/gui/SearchOverlay.h"
#include "app/gui/SidebarView.h"
#include "dashboard/core/SearchHit.h"
#include "dashboard/core/SearchService.h"
#include "nav/core/NavModel.h"
#include "nav/gui/NewItemTarget.h"

#include "store/core/Store.h"
#include "ui/gui/KeysAhead.h"
#include "ui/gui/ModalFront.h"
#include "ui/gui/SheetFocus.h"
#include "ui/gui/ShowInFolder.h"
#include "ui/gui/Ui.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

ContentView::ContentView(Store& store, NavModel& nav, QWidget* parent)
    : QWidget(parent), m_store(store), m_nav(nav) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    m_sidebar = new SidebarView(store, nav, split);
    m_detail = new QStackedWidget(split);
    split->addWidget(m_sidebar);
    split->addWidget(m_detail);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({210, 1070});
    row->addWidget(split);

    // Back one page, as the back button of a record page does.
    auto* back = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    connect(back, &QShortcut::activated, &m_nav, &NavModel::pop);

    connect(&m_nav, &NavModel::selectionChanged, this, &ContentView::rebuildRoot);
    connect(&m_nav, &NavModel::pathChanged, this, &ContentView::syncPages);
    connect(&m_nav, &NavModel::testSheetChanged, this, &ContentView::showTestSheet);
    // Queued, so an error raised while a screen is mid-change is shown after the change.
    connect(&m_store, &Store::lastErrorChanged, this, &ContentView::showError, Qt::QueuedConnection);
    rebuildRoot();
    QMetaObject::invokeMethod(this, &ContentView::showError, Qt::QueuedConnection);

    // The index is made when search is first opened, not at launch: a session that never
    // searches never holds it.
    m_search = std::make_unique<SearchService>(store);
    m_searchOverlay = new SearchOverlay(
        store, nav, *m_search, [this](const SearchHit& hit) { open(hit); }, window());
}

ContentView::~ContentView() {
    // The overlay lives on the window and may outlast this view; it must not outlast the index.
    delete m_searchOverlay;
}

QWidget* ContentView::currentPage() const {
    return m_detail->currentWidget();
}

void ContentView::rebuildRoot() {
    // Each section starts afresh, with no page of the previous one left over.
    for (QWidget* page : std::as_const(m_pages))
        page->deleteLater();
    m_pages.clear();
    m_shownPath.clear();
    if (m_root)
        m_root->deleteLater();
    m_root = Screens::root(m_nav.shownItem(), m_store, m_nav, m_detail);
    m_detail->addWidget(m_root);
    m_detail->setCurrentWidget(m_root);
    syncPages();
}

void ContentView::syncPages() {
    const QList<Route>& path = m_nav.path();
    // Keep the pages still on the path, drop those above the first difference, build the rest.
    qsizetype keep = 0;
    while (keep < m_shownPath.size() && keep < path.size() && m_shownPath[keep] == path[keep])
        ++keep;
    while (m_pages.size() > keep) {
        QWidget* page = m_pages.takeLast();
        m_detail->removeWidget(page);
        page->deleteLater();
    }
    for (qsizetype i = keep; i < path.size(); ++i) {
        QWidget* page = Screens::page(path[i], m_store, m_nav, m_detail);
        m_detail->addWidget(page);
        m_pages.append(page);
    }
    m_shownPath = path;
    m_detail->setCurrentWidget(m_pages.isEmpty() ? m_root : m_pages.last());
}

void ContentView::openSearch() {
    // The search palette shows itself while `searching` is set.
    m_nav.setSearching(true);
}

SearchOverlay* ContentView::searchOverlay() const {
    return m_searchOverlay;
}

void ContentView::open(const SearchHit& hit) {
    const RouteOpening opening = hit.target.opening();
    m_nav.setSelection(opening.selection);
    if (opening.page)
        m_nav.go(*opening.page);
}

void ContentView::newItem(NewKind kind) {
    const SidebarItem section = NewKinds::section(kind);
    if (m_nav.selection() != section)
        m_nav.setSelection(section);
    // No wait: the kind's screen is made as it is chosen, and what the user types next is for the
    // new record, held until its sheet or page has the keyboard.
    KeysAhead::openHolding(this, window(), [this, kind]() -> QWidget* {
        const QWidget* front = ModalFront::over(window());
        const QWidget* page = currentPage();
        if (auto* target = dynamic_cast<NewItemTarget*>(m_root))
            target->runNewItem(kind);
        Q_EMIT newItemRun(kind);
        if (QWidget* sheet = ModalFront::over(window()); sheet != front && sheet != window())
            return sheet;
        if (currentPage() == page || currentPage() == m_root)
            return nullptr;
        QWidget* field = SheetFocus::firstTextField(currentPage());
        if (field)
            Ui::focusForTyping(field);
        return field;
    });
}

void ContentView::showError() {
    const std::optional<QString>& error = m_store.lastError();
    if (!error) {
        if (m_errorAlert)
            m_errorAlert->close();
        return;
    }
    // A save that worked but whose folder couldn't be shown is news, not a failure.
    const bool saved = ShowInFolder::isSavedNotice(*error);
    const auto tell = [&](QMessageBox* box) {
        box->setIcon(saved ? QMessageBox::Information : QMessageBox::Warning);
        box->setWindowTitle(saved ? QStringLiteral("Saved") : QStringLiteral("Something went wrong"));
        box->setText(*error);
        Ui::wholeTexts(*box);
    };
    if (m_errorAlert) {
        tell(m_errorAlert);
        return;
    }
    // Over the topmost sheet: one under it is hidden or left without the keyboard by some window
    // managers.
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton,
                                ModalFront::over(window()));
    box->setTextFormat(Qt::PlainText);
    tell(box);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // However the alert is dismissed, the error is cleared.
    connect(box, &QDialog::finished, this, [this] {
        if (m_store.lastError())
            m_store.setLastError(std::nullopt);
    });
    // A sheet that closes takes its alert with it; an error not yet confirmed is shown again.
    connect(box, &QObject::destroyed, this, [this] {
        if (m_store.lastError())
            QMetaObject::invokeMethod(this, &ContentView::showError, Qt::QueuedConnection);
    });
    m_errorAlert = box;
    box->open();
}

void ContentView::showTestSheet() {
    if (!m_nav.testSheet()) {
        if (m_testSheet)
            m_testSheet->close();
        return;
    }
    if (m_testSheet)
        return;
    auto* sheet = new QDialog(window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addWidget(new QLabel(QStringLiteral("Test sheet"), sheet));
    connect(sheet, &QDialog::finished, this, [this] { m_nav.setTestSheet(false); });
    m_testSheet = sheet;
    sheet->open();
}
