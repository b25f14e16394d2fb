#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The switches that answer on the terminal and end the run before anything else starts: no
// window, no settings, no data folder.
namespace CommandLine {

// "Tamrel Studio 0.1".
QString versionText();
// Usage and every switch the program takes, the diagnostics included.
QString helpText();

// What to print for the arguments (index 0 the program) when they ask for help or the version;
// nothing for a normal start. "--help" wins over "--version".
std::optional<QString> answer(const QStringList& arguments);

} // namespace CommandLine
