#include "security/core/SecretKeyring.h"

// For the calls by D-Bus path (secret-paths.h), which reach a collection or an item without loading
// every collection's proxies.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

SecretSchema secretKeyringSchemaWith(SecretSchemaFlags flags) {
    return {
        "studio.tamrel.Password",
        flags,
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
}

// What items are written with: the schema's name goes in as the attribute "xdg:schema".
const SecretSchema* secretKeyringSchema() {
    static const SecretSchema schema = secretKeyringSchemaWith(SECRET_SCHEMA_NONE);
    return &schema;
}

// What items are searched with: without the schema's name, which GNOME Keyring doesn't match on
// the items of a keyring it loaded locked from its file (nor is it on items other tools wrote).
const SecretSchema* secretKeyringSearchSchema() {
    static const SecretSchema schema = secretKeyringSchemaWith(SECRET_SCHEMA_DONT_MATCH_NAME);
    return &schema;
}

// Set once prompting stops: from then on no call reaches the keyring, so none can raise a prompt.
// A prompt already open is left to its call: withdrawing it (libsecret's cancellable dismisses
// it) makes GNOME Keyring's daemon abort, taking every application's keyring with it.
std::atomic<bool> secretKeyringStopped = false;

// Set when the user turned an unlock prompt down: no call asks again (not even a search, which
// KeePassXC answers with its unlock dialog) until the user asks to try again, or the collections
// turned down are unlocked elsewhere.
std::atomic<bool> secretKeyringDeclined = false;

// The collections whose unlock was turned down, by path.
std::mutex secretKeyringDeclinedGuard;
std::vector<std::string> secretKeyringDeclinedPaths;

// Set on a thread while its call must not ask the user: what is locked stays so.
thread_local bool secretKeyringUnprompted = false;

// The collection an item or a collection at `path` belongs to: an item's path is its
// collection's and one more part.
std::string secretKeyringCollectionOf(const std::string& path, bool item) {
    return item ? path.substr(0, path.rfind('/')) : path;
}

void secretKeyringDecline(const std::vector<std::string>& collections) {
    {
        const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
        for (const std::string& path : collections)
            if (std::find(secretKeyringDeclinedPaths.begin(), secretKeyringDeclinedPaths.end(), path) ==
                secretKeyringDeclinedPaths.end())
                secretKeyringDeclinedPaths.push_back(path);
    }
    secretKeyringDeclined = true;
}

void secretKeyringClearDeclined() {
    const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
    secretKeyringDeclinedPaths.clear();
    secretKeyringDeclined = false;
}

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
        secret_attributes_build(secretKeyringSearchSchema(), "service", serviceText.constData(), "account",
                                accountText.constData(), nullptr);
    GError* error = nullptr;
    GList* found = secret_service_search_sync(service, secretKeyringSearchSchema(), attributes,
                                              SECRET_SEARCH_ALL, nullptr, &error);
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
    if (secretKeyringStopped || secretKeyringDeclined || secretKeyringUnprompted) {
        g_list_free(locked);
        return false;
    }
    const guint wanted = g_list_length(locked);
    std::vector<std::string> collections;
    for (GList* each = locked; each; each = each->next)
        collections.push_back(secretKeyringCollectionOf(
            g_dbus_proxy_get_object_path(G_DBUS_PROXY(each->data)), SECRET_IS_ITEM(each->data)));
    GError* error = nullptr;
    const gint unlocked = secret_service_unlock_sync(service, locked, nullptr, nullptr, &error);
    g_list_free(locked);
    if (secretKeyringFailed(error))
        return false;
    if (unlocked < gint(wanted)) {
        secretKeyringDecline(collections);
        return false;
    }
    return true;
}

// A property of an object of the Secret Service, read on the bus: no keyring answers that with a
// prompt, and no proxy of libsecret's keeps an old value of it. None when it can't be read.
GVariant* secretKeyringProperty(GDBusConnection* bus, const char* path, const char* interface,
                                const char* name) {
    GVariant* reply =
        g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", path, "org.freedesktop.DBus.Properties",
                                    "Get", g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"),
                                    G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr);
    if (!reply)
        return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

// Whether the collection at `path` is locked; none when it can't be told.
std::optional<bool> secretKeyringCollectionLocked(GDBusConnection* bus, const char* path) {
    GVariant* value = secretKeyringProperty(bus, path, "org.freedesktop.Secret.Collection", "Locked");
    if (!value)
        return std::nullopt;
    std::optional<bool> locked;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
        locked = g_variant_get_boolean(value);
    g_variant_unref(value);
    return locked;
}

// Whether the collection at `path` lists items now; none when it can't be told.
std::optional<bool> secretKeyringCollectionListsItems(GDBusConnection* bus, const char* path) {
    GVariant* value = secretKeyringProperty(bus, path, "org.freedesktop.Secret.Collection", "Items");
    if (!value)
        return std::nullopt;
    std::optional<bool> lists;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE("ao")))
        lists = g_variant_n_children(value) > 0;
    g_variant_unref(value);
    return lists;
}

// The collections that are locked now; with `hiding`, only those that list no item, which a search
// can't see into (a locked KeePassXC database): GNOME Keyring lists a locked keyring's items and
// its search finds them. None when the keyring can't say (no collection at all, as KeePassXC with
// no database open or its group not shared, or no answer).
std::optional<std::vector<std::string>> secretKeyringLockedCollections(bool hiding = false) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return std::nullopt;
    std::optional<std::vector<std::string>> locked;
    if (GVariant* paths = secretKeyringProperty(bus, "/org/freedesktop/secrets",
                                                "org.freedesktop.Secret.Service", "Collections")) {
        if (g_variant_is_of_type(paths, G_VARIANT_TYPE("ao")) && g_variant_n_children(paths) > 0) {
            locked.emplace();
            GVariantIter each;
            g_variant_iter_init(&each, paths);
            const gchar* path = nullptr;
            while (locked && g_variant_iter_next(&each, "&o", &path)) {
                const std::optional<bool> isLocked = secretKeyringCollectionLocked(bus, path);
                const std::optional<bool> lists =
                    isLocked && *isLocked && hiding ? secretKeyringCollectionListsItems(bus, path) : false;
                if (!isLocked || !lists)
                    locked.reset();
                else if (*isLocked && !*lists)
                    locked->push_back(path);
            }
        }
        g_variant_unref(paths);
    }
    g_object_unref(bus);
    return locked;
}

// Whether the collections whose unlock was turned down are all unlocked now: the user may have
// unlocked them in the keyring's own app since, or another program's prompt did. Another
// collection left locked (one the program's items aren't in) doesn't count.
bool secretKeyringDeclinedUnlocked() {
    std::vector<std::string> paths;
    {
        const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
        paths = secretKeyringDeclinedPaths;
    }
    if (paths.empty()) {
        const std::optional<std::vector<std::string>> locked = secretKeyringLockedCollections();
        return locked && locked->empty();
    }
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return false;
    const bool unlocked = std::all_of(paths.begin(), paths.end(), [bus](const std::string& path) {
        return secretKeyringCollectionLocked(bus, path.c_str()) == std::optional(false);
    });
    g_object_unref(bus);
    return unlocked;
}

// Unlocks the collections at `paths` with one prompt; false when one stays locked (then no
// later call asks again until the user asks to try again).
bool secretKeyringUnlockedPaths(SecretService* service, const std::vector<std::string>& paths) {
    if (secretKeyringStopped || secretKeyringDeclined || secretKeyringUnprompted)
        return false;
    std::vector<const gchar*> list;
    for (const std::string& path : paths)
        list.push_back(path.c_str());
    list.push_back(nullptr);
    GError* error = nullptr;
    gchar** unlocked = nullptr;
    const gint count =
        secret_service_unlock_dbus_paths_sync(service, list.data(), nullptr, &unlocked, &error);
    g_strfreev(unlocked);
    if (secretKeyringFailed(error))
        return false;
    if (count < gint(paths.size())) {
        secretKeyringDecline(paths);
        return false;
    }
    return true;
}

// The items for a service and account in every collection, locked ones too. None when the
// keyring can't say: the search failed, or it found nothing while a locked collection lists no
// item (a locked KeePassXC database answers a search with nothing) and that collection stays
// locked (`mayUnlock` false, or its unlock turned down). Nothing found is an answer only from a
// keyring whose every collection is open or shows what it holds, before the search as after it.
std::optional<GList*> secretKeyringLookup(SecretService* service, const QByteArray& serviceText,
                                          const QByteArray& accountText, bool mayUnlock) {
    const std::optional<std::vector<std::string>> before = secretKeyringLockedCollections(true);
    const std::optional<GList*> items = secretKeyringItems(service, serviceText, accountText);
    if (!items || *items)
        return items;
    const std::optional<std::vector<std::string>> locked = secretKeyringLockedCollections(true);
    if (!locked)
        return std::nullopt;
    // A collection the search couldn't see into has opened since (the user unlocked it as it
    // ran): its nothing isn't the answer, a search now is.
    if (locked->empty())
        return before && before->empty() ? items : secretKeyringItems(service, serviceText, accountText);
    if (!mayUnlock || !secretKeyringUnlockedPaths(service, *locked))
        return std::nullopt;
    return secretKeyringItems(service, serviceText, accountText);
}

// Of the items found, the one to read first and write: an unlocked one before a locked one, so a
// copy in a locked collection is only unlocked when it is all there is; then the one changed last.
GList* secretKeyringChosen(GList* items) {
    GList* chosen = items;
    for (GList* each = items; each; each = each->next) {
        auto* item = SECRET_ITEM(each->data);
        auto* best = SECRET_ITEM(chosen->data);
        const bool locked = secret_item_get_locked(item);
        const bool bestLocked = secret_item_get_locked(best);
        if (locked != bestLocked ? !locked : secret_item_get_modified(item) > secret_item_get_modified(best))
            chosen = each;
    }
    return chosen;
}

// The item's secret, unlocking it first; none when it stays locked or can't be read.
std::optional<QByteArray> secretKeyringSecret(SecretService* service, SecretItem* item) {
    GList one{item, nullptr, nullptr};
    if (!secretKeyringUnlocked(service, &one))
        return std::nullopt;
    GError* error = nullptr;
    const gboolean loaded = secret_item_load_secret_sync(item, nullptr, &error);
    SecretValue* value = secretKeyringFailed(error) || !loaded ? nullptr : secret_item_get_secret(item);
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    QByteArray data(bytes, qsizetype(length));
    secret_value_unref(value);
    return data;
}

// The path of the item the last store() on this thread wrote, for its read back.
thread_local std::string secretKeyringWritten;

// The paths of the copies the last find() on this thread read for a service and account (tab
// separated): what a write of their merge, read back, replaces.
thread_local std::map<std::string, std::vector<std::string>> secretKeyringReadCopies;

std::string secretKeyringKey(const QString& service, const QString& account) {
    return (service + QLatin1Char('\t') + account).toStdString();
}

// Whether a keyring with no password, which keeps its file as text, reads the secret back as it
// is: one that is UTF-8 text is written raw (anything else as hex), so a line break in it makes
// the whole file unreadable at the daemon's next start, and a backslash before "n", "t", "r",
// "s" or another backslash is read back as an escape.
bool secretKeyringKeepsAsText(const QByteArray& data) {
    if (!g_utf8_validate(data.constData(), data.size(), nullptr))
        return true;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        if (c == '\n' || c == '\r')
            return false;
        if (c == '\\' && i + 1 < data.size() && QByteArrayView("ntrs\\").contains(data.at(i + 1)))
            return false;
    }
    return true;
}

// An owner of a service reference that lets it go.
struct SecretKeyringConnection {
    SecretService* service = nullptr;
    SecretKeyringConnection() {
        // A turned-down unlock holds until the user asks again, or unlocks the keyring elsewhere.
        if (secretKeyringDeclined && !secretKeyringStopped && secretKeyringDeclinedUnlocked())
            secretKeyringClearDeclined();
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
        secretKeyringLookup(connection.service, service.toUtf8(), account.toUtf8(), true);
    if (!items)
        return {Outcome::refused, {}, secretKeyringMissing};
    secretKeyringReadCopies.erase(secretKeyringKey(service, account));
    if (!*items)
        return {Outcome::notFound, {}};
    // Every copy that is open is read (another tool's, an older run's, one in another collection);
    // the locked ones only when no copy is open, with one prompt for all.
    auto* first = SECRET_ITEM(secretKeyringChosen(*items)->data);
    GList* reading = nullptr;
    for (GList* each = *items; each; each = each->next)
        if (secret_item_get_locked(first) || !secret_item_get_locked(SECRET_ITEM(each->data)))
            reading = g_list_append(reading, each->data);
    std::vector<std::pair<guint64, std::pair<std::string, QByteArray>>> copies;
    if (secretKeyringUnlocked(connection.service, reading))
        for (GList* each = reading; each; each = each->next)
            if (const std::optional<QByteArray> data =
                    secretKeyringSecret(connection.service, SECRET_ITEM(each->data)))
                copies.push_back({secret_item_get_modified(SECRET_ITEM(each->data)),
                                  {g_dbus_proxy_get_object_path(G_DBUS_PROXY(each->data)), *data}});
    g_list_free(reading);
    secretKeyringFree(*items);
    if (copies.empty())
        return {Outcome::refused, {}};
    std::stable_sort(copies.begin(), copies.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Found found{Outcome::found, copies.back().second.second};
    if (copies.size() > 1) {
        std::vector<std::string>& paths = secretKeyringReadCopies[secretKeyringKey(service, account)];
        for (const auto& copy : copies) {
            found.copies.append(copy.second.second);
            paths.push_back(copy.second.first);
        }
    }
    return found;
}

Keyring::Found SecretKeyring::findUnprompted(const QString& service, const QString& account) {
    const bool before = std::exchange(secretKeyringUnprompted, true);
    Found found = find(service, account);
    secretKeyringUnprompted = before;
    return found;
}

void SecretKeyring::dropOtherCopies(const QString& service, const QString& account) {
    const auto read = secretKeyringReadCopies.find(secretKeyringKey(service, account));
    if (read == secretKeyringReadCopies.end())
        return;
    const std::vector<std::string> paths = std::move(read->second);
    secretKeyringReadCopies.erase(read);
    const SecretKeyringConnection connection;
    if (!connection.service)
        return;
    for (const std::string& path : paths) {
        if (path == secretKeyringWritten)
            continue;
        GError* error = nullptr;
        SecretItem* item = secret_item_new_for_dbus_path_sync(connection.service, path.c_str(),
                                                              SECRET_ITEM_NONE, nullptr, &error);
        if (secretKeyringFailed(std::exchange(error, nullptr)) || !item) {
            if (item)
                g_object_unref(item);
            continue;
        }
        // One left (locked, gone meanwhile) is read and merged again the next time.
        secret_item_delete_sync(item, nullptr, &error);
        secretKeyringFailed(error);
        g_object_unref(item);
    }
}

Keyring::Found SecretKeyring::readBack(const QString& service, const QString& account) {
    const std::string path = secretKeyringWritten;
    if (path.empty())
        return find(service, account);
    // The item written, not what a search finds first: another copy may sit beside it.
    const SecretKeyringConnection connection;
    if (!connection.service)
        return {Outcome::refused, {}};
    GError* error = nullptr;
    SecretItem* item = secret_item_new_for_dbus_path_sync(connection.service, path.c_str(), SECRET_ITEM_NONE,
                                                          nullptr, &error);
    const bool reached = !secretKeyringFailed(error) && item;
    const std::optional<QByteArray> data =
        reached ? secretKeyringSecret(connection.service, item) : std::nullopt;
    if (item)
        g_object_unref(item);
    if (!data)
        return {Outcome::refused, {}};
    return {Outcome::found, *data};
}

bool SecretKeyring::store(const QString& service, const QString& account, const QString& label,
                          const QByteArray& data) {
    secretKeyringWritten.clear();
    if (!secretKeyringKeepsAsText(data))
        return false;
    const SecretKeyringConnection connection;
    if (!connection.service)
        return false;
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    const QByteArray labelText = label.toUtf8();
    // Never a write over what couldn't be looked at: a locked keyring may hide the item.
    const std::optional<GList*> items =
        secretKeyringLookup(connection.service, serviceText, accountText, true);
    if (!items)
        return false;
    SecretValue* value = secret_value_new(data.constData(), data.size(), "application/octet-stream");
    GError* error = nullptr;
    bool stored = false;
    if (*items) {
        // Written where it lives, whichever collection that is.
        auto* item = SECRET_ITEM(secretKeyringChosen(*items)->data);
        GList one{item, nullptr, nullptr};
        if (secretKeyringUnlocked(connection.service, &one)) {
            stored = secret_item_set_secret_sync(item, value, nullptr, &error);
            if (!secretKeyringFailed(std::exchange(error, nullptr)) && stored) {
                gchar* current = secret_item_get_label(item);
                if (!current || labelText != current)
                    stored = secret_item_set_label_sync(item, labelText.constData(), nullptr, &error) &&
                             !secretKeyringFailed(std::exchange(error, nullptr));
                g_free(current);
            } else {
                stored = false;
            }
            if (stored)
                secretKeyringWritten = g_dbus_proxy_get_object_path(G_DBUS_PROXY(item));
        }
    } else {
        // A new item goes into the default collection, unlocked first with one prompt.
        SecretCollection* collection = secret_collection_for_alias_sync(
            connection.service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
        if (!secretKeyringFailed(std::exchange(error, nullptr)) && collection) {
            GList one{collection, nullptr, nullptr};
            if (secretKeyringUnlocked(connection.service, &one)) {
                GHashTable* attributes =
                    secret_attributes_build(secretKeyringSchema(), "service", serviceText.constData(),
                                            "account", accountText.constData(), nullptr);
                SecretItem* item = secret_item_create_sync(collection, secretKeyringSchema(), attributes,
                                                           labelText.constData(), value,
                                                           SECRET_ITEM_CREATE_REPLACE, nullptr, &error);
                g_hash_table_unref(attributes);
                stored = !secretKeyringFailed(std::exchange(error, nullptr)) && item;
                if (item) {
                    if (stored)
                        secretKeyringWritten = g_dbus_proxy_get_object_path(G_DBUS_PROXY(item));
                    g_object_unref(item);
                }
            }
        }
        if (collection)
            g_object_unref(collection);
    }
    secret_value_unref(value);
    secretKeyringFree(*items);
    return stored;
}

bool SecretKeyring::remove(const QString& service, const QString& account) {
    const SecretKeyringConnection connection;
    if (!connection.service)
        return false;
    const std::optional<GList*> items =
        secretKeyringLookup(connection.service, service.toUtf8(), account.toUtf8(), true);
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
        secretKeyringLookup(connection.service, service.toUtf8(), account.toUtf8(), false);
    if (!found)
        return std::nullopt;
    std::optional<QString> label;
    if (*found) {
        if (gchar* text = secret_item_get_label(SECRET_ITEM(secretKeyringChosen(*found)->data))) {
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
        secretKeyringLookup(connection.service, service.toUtf8(), account.toUtf8(), false);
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
    secretKeyringClearDeclined();
}

bool SecretKeyring::isUnlockDeclined() const {
    return secretKeyringDeclined;
}
