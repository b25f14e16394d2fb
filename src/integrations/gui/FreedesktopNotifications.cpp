/*
 * Posts notifications over D-Bus without waiting for answers, and turns clicks on them back into
 * routes. Until the server has said whether it reads markup, post() puts notes in m_waiting and
 * asks; once m_markup is yes or no it sends at once. The reply to each Notify call brings the
 * server's number, under which send() keeps the route in m_routes. onActionInvoked() looks the
 * route up there, and onClosed() removes it.
 */
#include "integrations/gui/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
namespace FreedesktopNotificationsFile {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

} // namespace FreedesktopNotificationsFile
} // namespace

FreedesktopNotifications::FreedesktopNotifications(const QDBusConnection& bus, QObject* parent)
    : NotificationCentre(parent), m_bus(bus) {
    // Both slots are found by their text signature at run time, so renaming one or changing its
    // parameters still compiles but breaks the connection.
    m_bus.connect(FreedesktopNotificationsFile::service, FreedesktopNotificationsFile::path,
                  FreedesktopNotificationsFile::interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(FreedesktopNotificationsFile::service, FreedesktopNotificationsFile::path,
                  FreedesktopNotificationsFile::interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));
}

QString FreedesktopNotifications::bodyFor(const QString& body, bool markup) {
    if (!markup)
        return body;
    QString escaped = body;
    // "&" has to go first: after the others, "a<b" would become "a&lt;b" and then "a&amp;lt;b",
    // which shows as "a&lt;b".
    escaped.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
    return escaped;
}

// The id plays no part here: two posts with the same id show as two notifications.
void FreedesktopNotifications::post(const QString&, const ReminderNote& note) {
    if (m_markup == Markup::yes || m_markup == Markup::no) {
        send(note);
        return;
    }
    m_waiting.append(note);
    askCapabilities();
}

void FreedesktopNotifications::askCapabilities() {
    // A question is already on its way, and its answer will send the notes that joined m_waiting
    // since.
    if (m_markup == Markup::asking)
        return;
    m_markup = Markup::asking;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        FreedesktopNotificationsFile::service, FreedesktopNotificationsFile::path,
        FreedesktopNotificationsFile::interface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QStringList> reply = *finished;
        // No answer: ask again with the next post, and send these escaped meanwhile.
        m_markup = reply.isError()                                         ? Markup::unknown
                   : reply.value().contains(QStringLiteral("body-markup")) ? Markup::yes
                                                                           : Markup::no;
        // Emptied even when the call failed, so notes don't pile up behind a server that can't
        // answer.
        const QList<ReminderNote> waiting = std::exchange(m_waiting, {});
        for (const ReminderNote& note : waiting)
            send(note);
    });
}

void FreedesktopNotifications::send(const ReminderNote& note) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        FreedesktopNotificationsFile::service, FreedesktopNotificationsFile::path,
        FreedesktopNotificationsFile::interface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.tamrel.TamrelStudio"));
    // Escaped unless the server said it reads no markup: a server that didn't answer may read it.
    call << QStringLiteral("Tamrel Studio") << uint(0) << QStringLiteral("org.tamrel.TamrelStudio") << note.title
         << bodyFor(note.body, m_markup != Markup::no)
         << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // Copied because the reply arrives after send() has returned, when the note may be gone.
    const QString route = note.route;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, route](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                // 0 stands for a failed post and gets no route, so a later signal can't match it.
                const uint serverId = reply.isError() ? 0 : reply.value();
                if (serverId != 0)
                    m_routes.insert(serverId, route);
                // Emitted after the route is stored, so whoever hears it can count on a click
                // being answered.
                Q_EMIT posted(serverId);
            });
}

void FreedesktopNotifications::onActionInvoked(uint serverId, const QString& action) {
    if (action != u"default" || !m_routes.contains(serverId))
        return;
    // The route stays until the server reports the notification closed, so a second click on one
    // still shown works too.
    Q_EMIT activated(m_routes.value(serverId));
}

// The reason is left aside: expired or dismissed, a closed notification can't be clicked, and
// dropping its route keeps m_routes from growing.
void FreedesktopNotifications::onClosed(uint serverId, uint) {
    m_routes.remove(serverId);
}
