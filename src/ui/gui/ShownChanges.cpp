#include "ui/gui/ShownChanges.h"

#include "store/core/Store.h"

#include <QEvent>
#include <QStackedLayout>
#include <QWidget>

namespace {
// Whether `widget` is a page of a stack (a stacked widget, the pages of tabs): the stack hides
// the pages not chosen, and shows them again when chosen.
bool shownChangesIsStackPage(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent && qobject_cast<const QStackedLayout*>(parent->layout());
}
} // namespace

ShownChanges::ShownChanges(Store& store, QWidget* screen, quint32 kinds, Refresh refresh)
    : QObject(screen), m_store(store), m_screen(screen), m_kinds(kinds), m_refresh(std::move(refresh)) {
    screen->installEventFilter(this);
    connect(&store, &Store::changed, this, &ShownChanges::storeChanged);
}

void ShownChanges::takeOver(Store& store, QObject* follower) {
    QObject::disconnect(&store, &Store::changed, follower, nullptr);
}

void ShownChanges::storeChanged() {
    const StoreChange& change = m_store.lastChange();
    if (!change.touches(m_kinds))
        return;
    if (!m_hidden) {
        refreshWith(change);
        return;
    }
    if (m_pending)
        m_pending->merge(change);
    else
        m_pending = change;
}

void ShownChanges::refreshWith(const StoreChange& change) {
    const bool outer = !m_refreshing;
    m_refreshing = true;
    m_refresh(change);
    if (outer)
        m_refreshing = false;
}

bool ShownChanges::wentOutOfSight() const {
    // Hidden from its own refresh, or hidden itself by the code around it that will show it
    // again from its own refresh: nothing else would show it, so it keeps following. Hidden
    // with its window, under an ancestor or as a stack's page not chosen, it is out of sight:
    // it is shown again with them.
    if (m_refreshing)
        return false;
    return !m_screen->isHidden() || shownChangesIsStackPage(m_screen);
}

bool ShownChanges::eventFilter(QObject* watched, QEvent* event) {
    // A widget is hidden before it was ever shown when a stack takes it in; it still follows.
    if (event->type() == QEvent::Hide && m_shown) {
        if (wentOutOfSight())
            m_hidden = true;
    } else if (event->type() == QEvent::Show) {
        m_shown = true;
        m_hidden = false;
        if (m_pending) {
            const StoreChange change = std::move(*m_pending);
            m_pending.reset();
            refreshWith(change);
        }
    }
    return QObject::eventFilter(watched, event);
}
