#pragma once

#include "integrations/core/NotificationCentre.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QPair>

class QDBusPendingCallWatcher;

// Notifications through the desktop's org.freedesktop.Notifications service. Texts are plain:
// "&", "<" and ">" in bodies are escaped unless the server answered that it reads no markup. A click on one
// of ours (its "default" action) hands back its route; signals about other programs' ones are ignored.
class FreedesktopNotifications : public NotificationCentre {
    Q_OBJECT
public:
    explicit FreedesktopNotifications(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                      QObject* parent = nullptr);

    void post(const QString& id, const ReminderNote& note) override;

    // The body as sent to a server that does (or doesn't) read markup.
    static QString bodyFor(const QString& body, bool markup);

Q_SIGNALS:
    // The server answered a post: its number for the notification (0 when the post failed).
    void posted(uint serverId);

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString& action);
    void onClosed(uint serverId, uint reason);

private:
    void askCapabilities();
    void send(const ReminderNote& note);

    QDBusConnection m_bus;
    enum class Markup { unknown, asking, yes, no } m_markup = Markup::unknown;
    QList<ReminderNote> m_waiting; // posted before the server said whether it reads markup
    QHash<uint, QString> m_routes; // our notifications still shown, by the server's number
};
