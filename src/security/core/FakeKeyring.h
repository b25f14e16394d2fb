#pragma once

#include "security/core/Keyring.h"

#include <QMap>
#include <QPair>

// A keyring in memory for tests and rules: items by service and account, with switches that make
// it refuse reads or writes and counters of the calls made.
class FakeKeyring : public Keyring {
public:
    struct Item {
        QString label;
        QByteArray data;
    };
    using Key = QPair<QString, QString>; // service, account

    Found find(const QString& service, const QString& account) override;
    bool store(const QString& service, const QString& account, const QString& label,
               const QByteArray& data) override;
    bool remove(const QString& service, const QString& account) override;
    std::optional<QString> label(const QString& service, const QString& account) override;

    bool refuseReads = false;
    bool refuseWrites = false;
    // A locked collection whose unlock prompt is dismissed: its items are there but can't be read,
    // replaced or removed; an absent item still reads as not found.
    bool locked = false;
    int finds = 0;
    int stores = 0;
    int removes = 0;
    QMap<Key, Item> items;
};
