#pragma once

#include "store/core/StoreChange.h"

#include <QObject>

#include <functional>
#include <optional>

class QWidget;
class Store;

// Follows the store's changes for a screen, so that a screen out of sight costs nothing on an
// edit. A record page and each part of it that reads the store follow the same way: a part is out
// of sight while its page is under another or while its tab is not chosen. A change that touches none of
// `kinds` is passed over; one that does goes to `refresh` at once, unless the screen has been hidden (a page
// pushed over it, another screen chosen), when it is kept, merged with those after it, and given to `refresh`
// as one change when the screen is shown again. A screen never shown yet follows at once, as it did before
// anything watched it. A widget that hides itself (from its own refresh, or hidden on its own while what
// holds it stays on screen) keeps following: only its refresh would show it again.
class ShownChanges : public QObject {
    Q_OBJECT
public:
    using Refresh = std::function<void(const StoreChange&)>;

    ShownChanges(Store& store, QWidget* screen, quint32 kinds, Refresh refresh);

    // Whether changes are waiting for the screen to be shown.
    bool isBehind() const { return m_pending.has_value(); }
    // `follower` (a model of the screen that follows the store itself) now follows through this:
    // it is told with `refresh`, so it waits while the screen is hidden.
    static void takeOver(Store& store, QObject* follower);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void storeChanged();
    void refreshWith(const StoreChange& change);
    // Whether the Hide just seen takes the screen out of sight rather than the widget hiding itself.
    bool wentOutOfSight() const;

    Store& m_store;
    QWidget* m_screen;
    quint32 m_kinds;
    Refresh m_refresh;
    bool m_shown = false;
    bool m_hidden = false;
    bool m_refreshing = false;
    std::optional<StoreChange> m_pending;
};
