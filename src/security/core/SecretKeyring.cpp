#include "security/core/SecretKeyring.h"

#include <libsecret/secret.h>

#include <atomic>
#include <optional>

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

// The items for a service and account as the keyring lists them, locked ones too, without
// unlocking anything (so without a prompt); none when the search itself failed.
std::optional<GList*> secretKeyringItems(const QByteArray& service, const QByteArray& account) {
    if (secretKeyringStopped)
        return std::nullopt;
    GError* error = nullptr;
    GList* found = secret_password_search_sync(secretKeyringSchema(), SECRET_SEARCH_ALL,
                                               nullptr, &error, "service",
                                               service.constData(), "account", account.constData(), nullptr);
    if (secretKeyringFailed(error)) {
        g_list_free_full(found, g_object_unref);
        return std::nullopt;
    }
    return found;
}

// Whether an item is there, asked without unlocking; an unanswered question counts as "there",
// so that nothing reads a keyring it couldn't look into as empty.
bool secretKeyringHolds(const QByteArray& service, const QByteArray& account) {
    const std::optional<GList*> found = secretKeyringItems(service, account);
    if (!found)
        return true;
    const bool holds = *found != nullptr;
    g_list_free_full(*found, g_object_unref);
    return holds;
}

} // namespace

Keyring::Found SecretKeyring::find(const QString& service, const QString& account) {
    if (secretKeyringStopped)
        return {Outcome::refused, {}, false};
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(secretKeyringSchema(), nullptr,
                                                            &error, "service", serviceText.constData(),
                                                            "account", accountText.constData(), nullptr);
    if (secretKeyringFailed(error)) {
        if (value)
            secret_value_unref(value);
        return {Outcome::refused, {}, secretKeyringMissing};
    }
    // No value and no error is also what a locked item gives when its unlock prompt was
    // dismissed: only an item that isn't there at all is "not found".
    if (!value)
        return {secretKeyringHolds(serviceText, accountText) ? Outcome::refused : Outcome::notFound, {}};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    Found found{Outcome::found, QByteArray(bytes, qsizetype(length))};
    secret_value_unref(value);
    return found;
}

bool SecretKeyring::store(const QString& service, const QString& account, const QString& label,
                          const QByteArray& data) {
    if (secretKeyringStopped)
        return false;
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    const QByteArray labelText = label.toUtf8();
    SecretValue* value = secret_value_new(data.constData(), data.size(), "application/octet-stream");
    GError* error = nullptr;
    // An item with the same attributes is replaced, label included, so a service and account
    // never hold two items.
    const gboolean stored = secret_password_store_binary_sync(
        secretKeyringSchema(), SECRET_COLLECTION_DEFAULT, labelText.constData(), value,
        nullptr, &error, "service", serviceText.constData(), "account",
        accountText.constData(), nullptr);
    secret_value_unref(value);
    return !secretKeyringFailed(error) && stored;
}

bool SecretKeyring::remove(const QString& service, const QString& account) {
    if (secretKeyringStopped)
        return false;
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GError* error = nullptr;
    secret_password_clear_sync(secretKeyringSchema(), nullptr, &error, "service",
                               serviceText.constData(), "account", accountText.constData(), nullptr);
    // A locked item whose prompt was dismissed is left in place with no error.
    return !secretKeyringFailed(error) && !secretKeyringHolds(serviceText, accountText);
}

std::optional<QString> SecretKeyring::label(const QString& service, const QString& account) {
    const std::optional<GList*> found = secretKeyringItems(service.toUtf8(), account.toUtf8());
    if (!found)
        return std::nullopt;
    std::optional<QString> label;
    if (*found) {
        if (gchar* text = secret_retrievable_get_label(SECRET_RETRIEVABLE((*found)->data))) {
            label = QString::fromUtf8(text);
            g_free(text);
        }
    }
    g_list_free_full(*found, g_object_unref);
    return label;
}

bool SecretKeyring::relabel(const QString& service, const QString& account, const QString& label) {
    // Found without unlocking: a locked item refuses the change rather than prompting for it.
    const std::optional<GList*> found = secretKeyringItems(service.toUtf8(), account.toUtf8());
    if (!found)
        return false;
    bool relabelled = *found != nullptr;
    const QByteArray text = label.toUtf8();
    for (GList* entry = *found; entry; entry = entry->next) {
        if (!SECRET_IS_ITEM(entry->data)) {
            relabelled = false;
            continue;
        }
        gchar* current = secret_item_get_label(SECRET_ITEM(entry->data));
        const bool same = current && text == current;
        g_free(current);
        if (same)
            continue;
        GError* error = nullptr;
        const gboolean set = secret_item_set_label_sync(SECRET_ITEM(entry->data), text.constData(),
                                                        nullptr, &error);
        if (secretKeyringFailed(error) || !set)
            relabelled = false;
    }
    g_list_free_full(*found, g_object_unref);
    return relabelled;
}

void SecretKeyring::stopPrompting() {
    secretKeyringStopped = true;
}
