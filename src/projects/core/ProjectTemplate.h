#pragma once

#include "model/core/Project.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

// A built-in starting point for a new project: the "New project" menu lists these after
// "Blank project". Fixed in the program; the user cannot edit them.
struct ProjectTemplate {
    QUuid id; // made when the list is built; never stored
    QString name;
    std::function<Project()> make; // a new, unsaved project on every call

    // The four templates, built on first use.
    static const QList<ProjectTemplate>& all();
};
