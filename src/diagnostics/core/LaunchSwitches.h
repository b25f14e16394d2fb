#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The command-line diagnostics: which run, in which order and after which delay, worked out from
// the arguments and environment alone, so the plan is tested without a window.
namespace LaunchSwitches {

enum class Action {
    renderPdfs,        // every invoice as a PDF into `path`; ends the run
    migrateLegacy,     // the start-up move of older encrypted passwords
    clickTest,         // starts its own chain of clicks
    openTestSheet,     // the quit test's first step
    quitCheck,         // the quit test's second step
    vaultTest,         // ends the run unless it refuses
    quotesBackupsTest, // ends the run, its refusal too
    studioTest,
    storeShot, // `screen` into `path`
    snapshots, // every screen into the folder `path`
};

struct Step {
    Action action;
    int delayMs = 0; // from the moment the plan runs; 0 is at once, in plan order
    QString path;
    QString screen;
    bool operator==(const Step&) const = default;
};

// The steps in the order they are tested. A step that always ends the run at once (the PDF writer,
// the quotes-and-backups test) is the last one planned: nothing after it would ever run.
QList<Step> plan(const QStringList& arguments, const QProcessEnvironment& environment);

// The width of the store shot's window from STORESHOT_W: a decimal number, else 1280.
int storeShotWidth(const QProcessEnvironment& environment);

} // namespace LaunchSwitches
