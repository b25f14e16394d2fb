#include "security/core/FakeKeyring.h"

Keyring::Found FakeKeyring::find(const QString& service, const QString& account) {
    ++finds;
    if (refuseReads)
        return {Outcome::refused, {}};
    const auto item = items.constFind({service, account});
    if (item == items.constEnd())
        return {Outcome::notFound, {}};
    if (locked)
        return {Outcome::refused, {}};
    return {Outcome::found, item->data};
}

bool FakeKeyring::store(const QString& service, const QString& account, const QString& label,
                        const QByteArray& data) {
    ++stores;
    if (refuseWrites || locked)
        return false;
    items.insert({service, account}, {label, data});
    return true;
}

bool FakeKeyring::remove(const QString& service, const QString& account) {
    ++removes;
    if (refuseWrites)
        return false;
    if (locked)
        return !items.contains({service, account});
    items.remove({service, account});
    return true;
}

std::optional<QString> FakeKeyring::label(const QString& service, const QString& account) {
    ++finds;
    const auto item = items.constFind({service, account});
    if (refuseReads || item == items.constEnd())
        return std::nullopt;
    return item->label;
}
