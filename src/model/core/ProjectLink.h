#pragma once

#include "model/core/Fields.h"

#include <QString>
#include <QUuid>

// A titled web address kept with a project.
struct ProjectLink {
    QUuid id;
    QString title;
    QString url;

    static auto fields() {
        using L = ProjectLink;
        return fieldList(field("id", &L::id), field("title", &L::title), field("url", &L::url));
    }
};
