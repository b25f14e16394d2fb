#pragma once

#include "nav/core/Route.h"

#include <QUuid>

// Where opening a search hit leads. Notes, files, logins and expenses lead to their owner.
struct SearchTarget {
    enum class Kind { client, project, task, invoice, quote, recurring, supplier };
    Kind kind = Kind::client;
    QUuid id;

    // The section to select and the page to push: a task or a supplier opens its list only.
    RouteOpening opening() const;

    friend bool operator==(const SearchTarget&, const SearchTarget&) = default;
};
