#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>

#include "store/core/HandedOver.h"

#include <optional>

#include <memory>

// Helpers for classes run on a throw-away GNOME Keyring (tests/security/core/private-keyring.sh).
namespace PrivateKeyring {

// A value sent as a message's argument. Qt DBus's own thread may be the last to let go of what is
// sent, after a hand-off through Qt's locks that a thread checker can't see, while the value's copy
// and end are compiled here: each says what that hand-off orders.
template <class T> class Sent {
public:
    Sent() { handOver(this); }
    explicit Sent(T value) : m_value(std::move(value)) { handOver(this); }
    Sent(const Sent& other) : m_value((takeOver(&other), other.m_value)) { handOver(this); }
    Sent& operator=(const Sent& other) {
        takeOver(&other);
        takeOver(this);
        m_value = other.m_value;
        handOver(this);
        return *this;
    }
    ~Sent() { takeOver(this); }
    const T& value() const {
        takeOver(this);
        return m_value;
    }

private:
    T m_value;
};
template <class T> QDBusArgument& operator<<(QDBusArgument& argument, const Sent<T>& sent) {
    return argument << sent.value();
}
template <class T> const QDBusArgument& operator>>(const QDBusArgument& argument, Sent<T>& sent) {
    T value;
    argument >> value;
    sent = Sent<T>(std::move(value));
    return argument;
}
template <class T> QVariant sent(T value) {
    qDBusRegisterMetaType<Sent<T>>();
    return QVariant::fromValue(Sent<T>(std::move(value)));
}

// A lone object path can't be sent as a type of the tests' own (Qt DBus takes no new name for a
// basic type): it goes in a variant made from Qt DBus's own record of the type, whose copy and end
// are Qt's.
inline QVariant sentPath(const QDBusObjectPath& path) {
    return QVariant(QMetaType::fromName("QDBusObjectPath"), &path);
}

// Takes the desktop's prompter name while it lives; what a prompt gets is the subclass's.
class PrompterStandIn : public QDBusVirtualObject {
public:
    PrompterStandIn() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        m_serving = bus.registerVirtualObject(path(), this, QDBusConnection::SubPath) &&
                    bus.registerService(service());
    }
    ~PrompterStandIn() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(service());
        bus.unregisterObject(path(), QDBusConnection::UnregisterTree);
    }
    bool isServing() const { return m_serving; }
    QString introspect(const QString&) const override { return {}; }

private:
    static QString path() { return QStringLiteral("/org/gnome/keyring/Prompter"); }
    static QString service() { return QStringLiteral("org.gnome.keyring.SystemPrompter"); }
    bool m_serving = false;
};

// Answers nothing: an unlock prompt asked of it stays open, as one the user leaves on screen. Counts
// the prompts that opened.
class SilentPrompter : public PrompterStandIn {
public:
    int prompts() const { return m_prompts; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.member() == QLatin1String("BeginPrompting"))
            ++m_prompts;
        return true;
    }

private:
    int m_prompts = 0;
};

// Turns every prompt down as it opens, as a user closing each unlock dialog at once does, and
// counts them.
class DismissingPrompter : public PrompterStandIn {
public:
    int prompts() const { return m_prompts; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        if (message.member() == QLatin1String("BeginPrompting")) {
            ++m_prompts;
            bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                              QStringLiteral("dismissed")));
        } else if (message.type() == QDBusMessage::MethodCallMessage) {
            bus.send(message.createReply());
        }
        return true;
    }

private:
    int m_prompts = 0;
};

// The path of the Secret Service's default collection.
inline QDBusReply<QDBusObjectPath> defaultCollection(QDBusInterface& secrets) {
    return secrets.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
}

// What `use` gives for the default collection's path, asked of the Secret Service; the error's
// text when there is no default collection.
template <class Use> QString onDefaultCollection(Use use) {
    QDBusInterface secrets(QStringLiteral("org.freedesktop.secrets"),
                           QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"));
    const QDBusReply<QDBusObjectPath> collection = defaultCollection(secrets);
    if (!collection.isValid())
        return collection.error().message();
    return use(secrets, collection.value());
}

// Locks the default collection; the error's text, empty when it locked.
inline QString lockDefaultCollection() {
    return onDefaultCollection([](QDBusInterface& secrets, const QDBusObjectPath& collection) {
        const QDBusMessage locked =
            secrets.call(QStringLiteral("Lock"), sent(QList<QDBusObjectPath>{collection}));
        return locked.type() == QDBusMessage::ReplyMessage ? QString() : locked.errorMessage();
    });
}

// A secret as the Secret Service passes it, unencrypted ("plain" session).
struct PlainSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType = QStringLiteral("text/plain");
};
inline QDBusArgument& operator<<(QDBusArgument& argument, const PlainSecret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, PlainSecret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

// A "plain" (unencrypted) session of the Secret Service's for `secret`; the error's text, empty
// when it opened.
inline QString openPlainSession(PlainSecret& secret) {
    qDBusRegisterMetaType<PlainSecret>();
    QDBusInterface secrets(QStringLiteral("org.freedesktop.secrets"),
                           QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"));
    const QDBusMessage opened = secrets.call(QStringLiteral("OpenSession"), QStringLiteral("plain"),
                                             QVariant::fromValue(QDBusVariant(QString())));
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2)
        return opened.errorMessage();
    secret.session = opened.arguments().at(1).value<QDBusObjectPath>();
    return {};
}

// GNOME Keyring's own calls, which take a keyring's password without a prompt.
inline QDBusMessage callWithPassword(const QString& method, const QVariant& first,
                                     const QByteArray& password) {
    PlainSecret secret;
    const QString error = openPlainSession(secret);
    if (!error.isEmpty())
        return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.Failed"), error);
    secret.value = password;
    QDBusInterface internal(QStringLiteral("org.freedesktop.secrets"),
                            QStringLiteral("/org/freedesktop/secrets"),
                            QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"));
    return internal.call(method, first, sent(secret));
}

// Unlocks the collection at `collection` with its password without a prompt, as the user typing
// it into the keyring's own app does; the error's text, empty when it unlocked.
inline QString unlockCollection(const QDBusObjectPath& collection, const QByteArray& password) {
    const QDBusMessage unlocked =
        callWithPassword(QStringLiteral("UnlockWithMasterPassword"), sentPath(collection), password);
    return unlocked.type() == QDBusMessage::ReplyMessage ? QString() : unlocked.errorMessage();
}

// Makes a keyring (a collection, open) named `label` with the password, as the keyring's own app
// does; its path, none when it couldn't be made.
inline std::optional<QDBusObjectPath> createCollection(const QString& label, const QByteArray& password) {
    const QDBusMessage made = callWithPassword(
        QStringLiteral("CreateWithMasterPassword"),
        sent(QVariantMap{{QStringLiteral("org.freedesktop.Secret.Collection.Label"), label}}), password);
    if (made.type() != QDBusMessage::ReplyMessage || made.arguments().size() != 1) {
        qWarning("%s", qPrintable(made.errorMessage()));
        return std::nullopt;
    }
    return made.arguments().first().value<QDBusObjectPath>();
}

// Unlocks the default collection with its password (the script's "test") without a prompt, as
// the user typing it into the unlock prompt does; the error's text, empty when it unlocked.
inline QString unlockDefaultCollection(const QByteArray& password = "test") {
    return onDefaultCollection([&](QDBusInterface&, const QDBusObjectPath& collection) {
        return unlockCollection(collection, password);
    });
}

// --- Unlocking through the keyring's own prompt, as another program does ---

// Answers every prompt as a user typing `password` into the keyring's unlock dialog and choosing
// Unlock does, and counts them. The password goes to the keyring as GNOME's own prompter sends it:
// encrypted under a key the two agree on ("sx-aes-1"), which the keyring checks before it unlocks.
class TypingPrompter : public PrompterStandIn {
public:
    explicit TypingPrompter(QByteArray password);
    ~TypingPrompter() override;
    int prompts() const { return m_prompts; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override;

private:
    struct Exchange;
    std::unique_ptr<Exchange> m_exchange;
    QByteArray m_password;
    int m_prompts = 0;
};

// Asks the Secret Service to unlock the collection at `collection`, as another program or the
// keyring's own app does: its unlock prompt opens, for the prompter there is to answer. The error's
// text, empty when the prompt opened (or the collection was open).
inline QString unlockThroughPrompt(const QDBusObjectPath& collection) {
    QDBusInterface secrets(QStringLiteral("org.freedesktop.secrets"),
                           QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"));
    const QDBusMessage asked =
        secrets.call(QStringLiteral("Unlock"), sent(QList<QDBusObjectPath>{collection}));
    if (asked.type() != QDBusMessage::ReplyMessage || asked.arguments().size() != 2)
        return asked.errorMessage();
    const QString prompt = asked.arguments().at(1).value<QDBusObjectPath>().path();
    if (prompt == QLatin1String("/"))
        return QString();
    // Not waited on: the prompter may be this very thread.
    QDBusInterface(QStringLiteral("org.freedesktop.secrets"), prompt,
                   QStringLiteral("org.freedesktop.Secret.Prompt"))
        .asyncCall(QStringLiteral("Prompt"), QString());
    return QString();
}

// --- end of unlocking through the prompt ---

} // namespace PrivateKeyring

Q_DECLARE_METATYPE(PrivateKeyring::PlainSecret)
