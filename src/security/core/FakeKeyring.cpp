#include "security/core/FakeKeyring.h"

Keyring::Found FakeKeyring::find(const QString& service, const QString& account) {
    ++finds;
    if (refuseReads)
        return {Outcome::refused, {}};
    const auto item = items.constFind({service, account});
    if (item == items.constEnd())
        return {Outcome::notFound, {}};
    return {Outcome::found, item->data};
}

bool FakeKeyring::store(const QString& service, const QString& account, const QString& label,
                        const QByteArray& data) {
    ++stores;
    if (refuseWrites)
        return false;
    items.insert({service, account}, {label, data});
    return true;
}

bool FakeKeyring::remove(const QString& service, const QString& account) {
    ++removes;
    if (refuseWrites)
        return false;
    items.remove({service, account});
    return true;
}
