/*
 * Frames one record's page with a back button and a title, and shows a "not found" page while the
 * record is missing. A stack of two pages carries this: index 0 holds the content given to
 * setContent(), index 1 the missing page. refresh() chooses between them and sets the title; it
 * runs at the end of construction, after the content is replaced and when a store change touches
 * this record.
 */
#include "nav/gui/RecordPageView.h"

#include "nav/core/NavModel.h"
#include "nav/gui/MissingView.h"

#include "model/core/Database.h"
#include "store/core/Store.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/HeaderBar.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString kindTitle(Route::Kind kind) {
    switch (kind) {
    case Route::Kind::client:
        return QStringLiteral("Client");
    case Route::Kind::project:
        return QStringLiteral("Project");
    case Route::Kind::invoice:
        return QStringLiteral("Invoice");
    case Route::Kind::quote:
        return QStringLiteral("Quote");
    case Route::Kind::recurring:
        return QStringLiteral("Recurring invoice");
    }
    return {};
}

// The list the route's record lives in.
quint32 listOf(Route::Kind kind) {
    switch (kind) {
    case Route::Kind::client:
        return StoreChange::clients;
    case Route::Kind::project:
        return StoreChange::projects;
    case Route::Kind::invoice:
        return StoreChange::invoices;
    case Route::Kind::quote:
        return StoreChange::quotes;
    case Route::Kind::recurring:
        return StoreChange::recurring;
    }
    return StoreChange::all;
}

// The record's own name for the title bar.
QString recordName(const Route& route, const Database& db) {
    // Each list has its own record type, so the caller passes in how to read the name. An absent
    // record gives an empty string.
    auto find = [&](const auto& list, auto name) -> QString {
        for (const auto& record : list)
            if (record.id == route.id)
                return name(record);
        return {};
    };
    switch (route.kind) {
    case Route::Kind::client:
        return find(db.clients, [](const Client& c) { return c.name; });
    case Route::Kind::project:
        return find(db.projects, [](const Project& p) { return p.name; });
    case Route::Kind::invoice:
        return find(db.invoices, [](const Invoice& i) { return i.number; });
    case Route::Kind::quote:
        // The added word means the name of an existing quote is never empty, so the fallback title
        // in refresh() does not apply to it.
        return find(db.quotes, [](const Quote& q) { return QStringLiteral("Quote ") + q.number; });
    case Route::Kind::recurring:
        return find(db.recurring, [](const RecurringInvoice& r) { return r.name; });
    }
    return {};
}
} // namespace

RecordPageView::RecordPageView(Store& store, NavModel& nav, const Route& route, QWidget* parent)
    : QWidget(parent), m_store(store), m_route(route) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new HeaderBar(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 6, 8, 7);
    row->setSpacing(6);
    row->addWidget(backButton(nav, header));
    m_title = titleLabel(header);
    // The stretch gives the title the spare width, so widgets added to this row later sit at its
    // far end.
    row->addWidget(m_title, 1);
    m_toolbar = row;
    column->addWidget(header);

    m_stack = new QStackedWidget(this);
    // An empty placeholder takes index 0, which puts the missing page at index 1 and gives
    // setContent() a widget to replace.
    m_stack->addWidget(new QWidget(m_stack));
    QWidget* missing = missingPage(m_stack);
    // missingPage() returns the wrapper around the view, so the view itself is looked up among its
    // children.
    m_missing = missing->findChild<MissingView*>();
    m_stack->addWidget(missing);
    column->addWidget(m_stack, 1);

    // The frame reads only its own record: whether it exists, and its name.
    new ShownChanges(m_store, this, listOf(route.kind), [this](const StoreChange& change) {
        // Reads m_route, not the constructor's parameter, because that reference may be gone when
        // a change arrives.
        if (change.touchesRecord(m_route.id))
            refresh();
    });
    refresh();
}

void RecordPageView::setContent(QWidget* content) {
    QWidget* old = m_stack->widget(0);
    // Inserting shifts the old widget to index 1 and the missing page to 2; removing the old one
    // brings the missing page back to 1.
    m_stack->insertWidget(0, content);
    m_stack->removeWidget(old);
    // removeWidget() does not delete the widget. Deleting it later lets a call that is still
    // running inside the old content finish; pointers taken from content() before this become
    // invalid.
    old->deleteLater();
    refresh();
}

QWidget* RecordPageView::content() const {
    return m_stack->widget(0);
}

QToolButton* RecordPageView::backButton(NavModel& nav, QWidget* parent) {
    auto* back = new QToolButton(parent);
    back->setArrowType(Qt::LeftArrow);
    back->setAutoRaise(true);
    back->setToolTip(QStringLiteral("Back"));
    Ui::handCursor(back);
    // pop() does nothing on an empty path, so a surplus click has no effect.
    connect(back, &QToolButton::clicked, &nav, &NavModel::pop);
    return back;
}

FitLabel* RecordPageView::titleLabel(QWidget* parent) {
    auto* title = new FitLabel(QString(), parent);
    title->setTextStyle(Theme::TextStyle::pageTitle);
    title->setMaxLines(1);
    title->setMinimumScale(1);
    return title;
}

QWidget* RecordPageView::missingPage(QWidget* parent) {
    // Centred as one block, not spread over the page's height.
    auto* page = new QWidget(parent);
    auto* centred = new QVBoxLayout(page);
    auto* missing = new MissingView(page);
    // Maximum keeps the view from growing beyond its size hint, leaving the spare height to the
    // stretches.
    missing->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    centred->addStretch(1);
    centred->addWidget(missing);
    // Stretches of 1 above and 2 below place the block higher than the middle: of 300 spare
    // pixels, about 100 go above and 200 below.
    centred->addStretch(2);
    return page;
}

bool RecordPageView::showsMissing() const {
    return m_stack->currentIndex() == 1;
}

QString RecordPageView::title() const {
    return m_title->text();
}

void RecordPageView::refresh() {
    const bool exists = Routes::exists(m_route, m_store.db());
    // The content is only hidden while the record is missing, so it reappears if the record
    // returns.
    m_stack->setCurrentIndex(exists ? 0 : 1);
    const QString name = exists ? recordName(m_route, m_store.db()) : QString();
    // A missing or unnamed record shows its kind: a client with an empty name reads "Client".
    m_title->setText(name.isEmpty() ? kindTitle(m_route.kind) : name);
}
