#include "security/core/SecretKeyring.h"

#include <libsecret/secret.h>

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

// Any error counts as a refusal; the error itself is only freed.
bool secretKeyringFailed(GError* error) {
    if (!error)
        return false;
    g_error_free(error);
    return true;
}

} // namespace

Keyring::Found SecretKeyring::find(const QString& service, const QString& account) {
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(secretKeyringSchema(), nullptr, &error, "service",
                                                            serviceText.constData(), "account",
                                                            accountText.constData(), nullptr);
    if (secretKeyringFailed(error)) {
        if (value)
            secret_value_unref(value);
        return {Outcome::refused, {}};
    }
    if (!value)
        return {Outcome::notFound, {}};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    Found found{Outcome::found, QByteArray(bytes, qsizetype(length))};
    secret_value_unref(value);
    return found;
}

bool SecretKeyring::store(const QString& service, const QString& account, const QString& label,
                          const QByteArray& data) {
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    const QByteArray labelText = label.toUtf8();
    SecretValue* value = secret_value_new(data.constData(), data.size(), "application/octet-stream");
    GError* error = nullptr;
    // An item with the same attributes is replaced, label included, so a service and account
    // never hold two items.
    const gboolean stored = secret_password_store_binary_sync(
        secretKeyringSchema(), SECRET_COLLECTION_DEFAULT, labelText.constData(), value, nullptr, &error,
        "service", serviceText.constData(), "account", accountText.constData(), nullptr);
    secret_value_unref(value);
    return !secretKeyringFailed(error) && stored;
}

bool SecretKeyring::remove(const QString& service, const QString& account) {
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    GError* error = nullptr;
    secret_password_clear_sync(secretKeyringSchema(), nullptr, &error, "service", serviceText.constData(),
                               "account", accountText.constData(), nullptr);
    return !secretKeyringFailed(error);
}
