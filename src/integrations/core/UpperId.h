#pragma once

#include <QString>
#include <QUuid>

// A record's id as the calendar keys, routes and notification ids write it: upper-case, no braces.
inline QString upperId(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}
