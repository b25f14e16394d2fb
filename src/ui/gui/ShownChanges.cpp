#include "ui/gui/ShownChanges.h"

#include "store/core/Store.h"

#include <QEvent>
#include <QWidget>

ShownChanges::ShownChanges(Store& store, QWidget* screen, quint32 kinds, Refresh refresh)
    : QObject(screen), m_store(store), m_kinds(kinds), m_refresh(std::move(refresh)) {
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
        m_refresh(change);
        return;
    }
    if (m_pending)
        m_pending->merge(change);
    else
        m_pending = change;
}

bool ShownChanges::eventFilter(QObject* watched, QEvent* event) {
    // A widget is hidden before it was ever shown when a stack takes it in; it still follows.
    if (event->type() == QEvent::Hide && m_shown) {
        m_hidden = true;
    } else if (event->type() == QEvent::Show) {
        m_shown = true;
        m_hidden = false;
        if (m_pending) {
            const StoreChange change = std::move(*m_pending);
            m_pending.reset();
            m_refresh(change);
        }
    }
    return QObject::eventFilter(watched, event);
}
