#pragma once

#include "model/core/Client.h"

#include <QString>

#include <optional>

struct Database;

// What the Clients screen shows: one side of the archive, maybe one status, and a search over
// the client's name and industry and its contacts' names and e-mail addresses.
struct ClientsFilter {
    QString search; // used as typed: a single space is a real search
    std::optional<ClientStatus> status;
    bool showArchived = false;

    bool searching() const { return !search.isEmpty() || status.has_value(); }
    bool accepts(const Client& client) const;
    // By name, without regard to case, in the user's locale.
    static bool nameLess(const Client& a, const Client& b);

    // The empty state shown when nothing passes.
    struct EmptyState {
        QString noun;
        bool filtered = false;
        QString hint;
    };
    EmptyState emptyState(const Database& db) const;
};

// A stored case shown as its name with the first letter in upper case ("Onboarding", "Email").
template <Labelled E> QString caseLabel(E value) {
    QString text = rawValue(value);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}
