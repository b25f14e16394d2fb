#include "security/core/SecretKeyring.h"

#include <libsecret/secret.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace {

const SecretSchema* secretKeyringSchema() {
    static const SecretSchema schema = {
        "studio.tamrel.Password",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

// Set once prompting stops: from then on no call reaches the keyring, so none can raise a prompt.
// A prompt already open is left to its call: withdrawing it (libsecret's cancellable dismisses
// it) makes GNOME Keyring's daemon abort, taking every application's keyring with it.
std::atomic<bool> secretKeyringStopped = false;

// Set when the user turned an unlock prompt down: no call asks again (not even a search, which
// KeePassXC answers with its unlock dialog) until the user asks to try again.
std::atomic<bool> secretKeyringDeclined = false;

// Whether the last call found no keyring: one bus for the process, so one answer for it.
std::atomic<bool> secretKeyringMissing = false;

// No Secret Service on the session bus, or no session bus to ask.
bool secretKeyringAbsent(const GError* error) {
    if (error->domain == G_DBUS_ERROR)
        return error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
               error->code == G_DBUS_ERROR_NO_SERVER;
    GError* busError = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &busError);
    if (bus)
        g_object_unref(bus);
    if (!busError)
        return false;
    g_error_free(busError);
    return true;
}

// Any error counts as a refusal; the error itself is only noted as missing or not, and freed.
bool secretKeyringFailed(GError* error) {
    secretKeyringMissing = error && secretKeyringAbsent(error);
    if (!error)
        return false;
    g_error_free(error);
    return true;
}

// Who owns the Secret Service's name on the session bus now; empty when nobody does.
std::string secretKeyringOwner() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return {};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
        g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, nullptr);
    g_object_unref(bus);
    if (!reply)
        return {};
    const gchar* owner = nullptr;
    g_variant_get(reply, "(&s)", &owner);
    std::string name = owner ? owner : "";
    g_variant_unref(reply);
    return name;
}

// The Secret Service, a reference the caller drops. libsecret keeps one connection for the
// process, and it goes on talking to a keyring daemon that is gone: when another daemon owns the
// name now (restarted), or none does, the old connection is dropped and a new one made.
SecretService* secretKeyringService(GError** error) {
    static std::mutex guard;
    static std::string connectedTo;
    static bool connected = false;
    const std::string owner = secretKeyringOwner();
    const std::lock_guard<std::mutex> lock(guard);
    if (connected && owner != connectedTo) {
        secret_service_disconnect();
        connected = false;
    }
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, error);
    if (service && !connected) {
        connected = true;
        // Started by this very call (bus activation): its owner is known only now.
        connectedTo = owner.empty() ? secretKeyringOwner() : owner;
    }
    return service;
}

void secretKeyringFree(GList* items) {
    g_list_free_full(items, g_object_unref);
}

// The items for a service and account as the keyring lists them, locked ones too, without
// unlocking anything (so without a prompt); none when the search failed or the user declined an
// unlock before.
std::optional<GList*> secretKeyringItems(SecretService* service, const QByteArray& serviceText,
                                         const QByteArray& accountText) {
    if (secretKeyringStopped || secretKeyringDeclined)
        return std::nullopt;
    GHashTable* attributes =
        secret_attributes_build(secretKeyringSchema(), "service", serviceText.constData(), "account",
                                accountText.constData(), nullptr);
    GError* error = nullptr;
    GList* found = secret_service_search_sync(service, secretKeyringSchema(), attributes, SECRET_SEARCH_ALL,
                                              nullptr, &error);
    g_hash_table_unref(attributes);
    if (secretKeyringFailed(error)) {
        secretKeyringFree(found);
        return std::nullopt;
    }
    return found;
}

// Unlocks what is locked among `objects` (items or collections) with one prompt; false when it
// stays locked (the prompt turned down, or nobody to answer it): no later call asks again until
// the user asks to try again.
bool secretKeyringUnlocked(SecretService* service, GList* objects) {
    GList* locked = nullptr;
    for (GList* each = objects; each; each = each->next) {
        const bool isLocked = SECRET_IS_ITEM(each->data)
                                  ? secret_item_get_locked(SECRET_ITEM(each->data))
                                  : secret_collection_get_locked(SECRET_COLLECTION(each->data));
        if (isLocked)
            locked = g_list_prepend(locked, each->data);
    }
    if (!locked)
        return true;
    if (secretKeyringStopped || secretKeyringDeclined) {
        g_list_free(locked);
        return false;
    }
    const guint wanted = g_list_length(locked);
    GError* error = nullptr;
    const gint unlocked = secret_service_unlock_sync(service, locked, nullptr, nullptr, &error);
    g_list_free(locked);
    if (secretKeyringFailed(error))
        return false;
    if (unlocked < gint(wanted)) {
        secretKeyringDeclined = true;
        return false;
    }
    return true;
}

// Whether the default collection is unlocked now, read as a property, which no keyring answers
// with a prompt: the user may have unlocked it in the keyring's own app since turning us down.
bool secretKeyringDefaultUnlocked() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return false;
    bool unlocked = false;
    GVariant* alias = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "ReadAlias",
        g_variant_new("(s)", "default"), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
        nullptr);
    if (alias) {
        const gchar* path = nullptr;
        g_variant_get(alias, "(&o)", &path);
        if (path && std::strcmp(path, "/") != 0) {
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.secrets", path, "org.freedesktop.DBus.Properties", "Get",
                g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"), G_VARIANT_TYPE("(v)"),
                G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr);
            if (reply) {
                GVariant* value = nullptr;
                g_variant_get(reply, "(v)", &value);
                if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
                    unlocked = !g_variant_get_boolean(value);
                if (value)
                    g_variant_unref(value);
                g_variant_unref(reply);
            }
        }
        g_variant_unref(alias);
    }
    g_object_unref(bus);
    return unlocked;
}

// An owner of a service reference that lets it go.
struct SecretKeyringConnection {
    SecretService* service = nullptr;
    SecretKeyringConnection() {
        // A turned-down unlock holds until the user asks again, or unlocks the keyring elsewhere.
        if (secretKeyringDeclined && !secretKeyringStopped && secretKeyringDefaultUnlocked())
            secretKeyringDeclined = false;
        if (secretKeyringStopped || secretKeyringDeclined)
            return;
        GError* error = nullptr;
        service = secretKeyringService(&error);
        secretKeyringFailed(error);
    }
    ~SecretKeyringConnection() {
        if (service)
            g_object_unref(service);
    }
    SecretKeyringConnection(const SecretKeyringConnection&) = delete;
    SecretKeyringConnection& operator=(const SecretKeyringConnection&) = delete;
};

} // namespace

Keyring::Found SecretKeyring::find(const QString& service, const QString& account) {
    const SecretKeyringConnection connection;
    if (!connection.service)
        return {
            Outcome::refused, {}, !secretKeyringDeclined && !secretKeyringStopped && secretKeyringMissing};
    const std::optional<GList*> items =
        secretKeyringItems(connection.service, service.toUtf8(), account.toUtf8());
    if (!items)
        return {Outcome::refused, {}, secretKeyringMissing};
    if (!*items)
        return {Outcome::notFound, {}};
    // An unlocked one first, as libsecret's own lookup takes it: a locked item is only unlocked
    // when it is all there is.
    GList* chosen = *items;
    for (GList* each = *items; each; each = each->next)
        if (!secret_item_get_locked(SECRET_ITEM(each->data))) {
            chosen = each;
            break;
        }
    GList one{chosen->data, nullptr, nullptr};
    Found found{Outcome::refused, {}};
    if (secretKeyringUnlocked(connection.service, &one)) {
        auto* item = SECRET_ITEM(chosen->data);
        GError* error = nullptr;
        const gboolean loaded = secret_item_load_secret_sync(item, nullptr, &error);
        SecretValue* value = secretKeyringFailed(error) || !loaded ? nullptr : secret_item_get_secret(item);
        if (value) {
            gsize length = 0;
            const gchar* bytes = secret_value_get(value, &length);
            found = {Outcome::found, QByteArray(bytes, qsizetype(length))};
            secret_value_unref(value);
        }
    }
    secretKeyringFree(*items);
    return found;
}

bool SecretKeyring::store(const QString& service, const QString& account, const QString& label,
                          const QByteArray& data) {
    const SecretKeyringConnection connection;
    if (!connection.service)
        return false;
    // The collection unlocked first, with one prompt: libsecret's own store would ask again for
    // every call of a save after the user turned the first one down.
    GError* error = nullptr;
    SecretCollection* collection = secret_collection_for_alias_sync(
        connection.service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    if (secretKeyringFailed(error)) {
        if (collection)
            g_object_unref(collection);
        return false;
    }
    if (collection) {
        GList one{collection, nullptr, nullptr};
        const bool unlocked = secretKeyringUnlocked(connection.service, &one);
        g_object_unref(collection);
        if (!unlocked)
            return false;
    }
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GHashTable* attributes =
        secret_attributes_build(secretKeyringSchema(), "service", serviceText.constData(), "account",
                                accountText.constData(), nullptr);
    SecretValue* value = secret_value_new(data.constData(), data.size(), "application/octet-stream");
    // An item with the same attributes is replaced, label included, so a service and account
    // never hold two items.
    const gboolean stored = secret_service_store_sync(connection.service, secretKeyringSchema(), attributes,
                                                      SECRET_COLLECTION_DEFAULT, label.toUtf8().constData(),
                                                      value, nullptr, &error);
    secret_value_unref(value);
    g_hash_table_unref(attributes);
    return !secretKeyringFailed(error) && stored;
}

bool SecretKeyring::remove(const QString& service, const QString& account) {
    const SecretKeyringConnection connection;
    if (!connection.service)
        return false;
    const std::optional<GList*> items =
        secretKeyringItems(connection.service, service.toUtf8(), account.toUtf8());
    if (!items)
        return false;
    // A locked item stays, and says so: one prompt for all of them.
    bool removed = secretKeyringUnlocked(connection.service, *items);
    for (GList* each = *items; removed && each; each = each->next) {
        GError* error = nullptr;
        const gboolean deleted = secret_item_delete_sync(SECRET_ITEM(each->data), nullptr, &error);
        if (secretKeyringFailed(error) || !deleted)
            removed = false;
    }
    secretKeyringFree(*items);
    return removed;
}

std::optional<QString> SecretKeyring::label(const QString& service, const QString& account) {
    const SecretKeyringConnection connection;
    if (!connection.service)
        return std::nullopt;
    const std::optional<GList*> found =
        secretKeyringItems(connection.service, service.toUtf8(), account.toUtf8());
    if (!found)
        return std::nullopt;
    std::optional<QString> label;
    if (*found) {
        if (gchar* text = secret_item_get_label(SECRET_ITEM((*found)->data))) {
            label = QString::fromUtf8(text);
            g_free(text);
        }
    }
    secretKeyringFree(*found);
    return label;
}

bool SecretKeyring::relabel(const QString& service, const QString& account, const QString& label) {
    const SecretKeyringConnection connection;
    if (!connection.service)
        return false;
    // Found without unlocking: a locked item refuses the change rather than prompting for it.
    const std::optional<GList*> found =
        secretKeyringItems(connection.service, service.toUtf8(), account.toUtf8());
    if (!found)
        return false;
    bool relabelled = *found != nullptr;
    const QByteArray text = label.toUtf8();
    for (GList* entry = *found; entry; entry = entry->next) {
        gchar* current = secret_item_get_label(SECRET_ITEM(entry->data));
        const bool same = current && text == current;
        g_free(current);
        if (same)
            continue;
        GError* error = nullptr;
        const gboolean set =
            secret_item_set_label_sync(SECRET_ITEM(entry->data), text.constData(), nullptr, &error);
        if (secretKeyringFailed(error) || !set)
            relabelled = false;
    }
    secretKeyringFree(*found);
    return relabelled;
}

void SecretKeyring::stopPrompting() {
    secretKeyringStopped = true;
}

void SecretKeyring::askAgain() {
    secretKeyringDeclined = false;
}

bool SecretKeyring::isUnlockDeclined() const {
    return secretKeyringDeclined;
}
