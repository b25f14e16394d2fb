#pragma once

#include <QString>

// The floor a launch is compared with: the same bytes read, parsed by simdjson into a DOM, written
// back by RapidJSON's pretty writer (indent 2, as the store writes) and saved through QSaveFile,
// the store's atomic write.
namespace JsonFloor {
struct Run {
    double read = 0, parse = 0, write = 0, save = 0; // milliseconds, wall
    qint64 bytes = 0;                                // written
};
// Exits with a message when a step fails, so a figure is never made up from a run that broke.
Run run(const QString& source, const QString& target);
} // namespace JsonFloor
