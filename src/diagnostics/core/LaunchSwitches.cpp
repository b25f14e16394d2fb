/*
 * Turns the arguments and environment into an ordered list of steps and runs nothing itself. Each
 * switch is tested in turn and appends its steps, so several can be combined, and the order of the
 * tests below, not the order typed, decides the order of the result. The PDF writer and the
 * quotes-and-backups test return at once, which drops whatever would have been planned after them.
 */
#include "diagnostics/core/LaunchSwitches.h"

namespace LaunchSwitches {

namespace {
// The argument after the first exact `flag`, when there is one.
std::optional<QString> folderAfter(const QStringList& arguments, const QString& flag) {
    const qsizetype at = arguments.indexOf(flag);
    // A flag given as the last argument has no folder after it and counts as absent.
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}
} // namespace

QList<Step> plan(const QStringList& arguments, const QProcessEnvironment& environment) {
    // Index 0 is the program itself, never a switch.
    const QStringList args = arguments.mid(1);
    const auto has = [&args](const char* flag) { return args.contains(QLatin1String(flag)); };
    QList<Step> steps;

    if (const auto folder = folderAfter(args, QStringLiteral("--render-pdfs"))) {
        steps.append({Action::renderPdfs, 0, *folder, {}});
        return steps;
    }
    if (!has("--vault-test"))
        steps.append({Action::migrateLegacy, 0, {}, {}});
    if (has("--click-test"))
        steps.append({Action::clickTest, 0, {}, {}});
    if (has("--quit-test")) {
        // Both delays count from the start of the plan, so the check comes 2000 ms after the sheet
        // is asked for, not 3500.
        steps.append({Action::openTestSheet, 1500, {}, {}});
        steps.append({Action::quitCheck, 3500, {}, {}});
    }
    if (has("--vault-test"))
        steps.append({Action::vaultTest, 0, {}, {}});
    if (has("--quotes-backups-test")) {
        steps.append({Action::quotesBackupsTest, 0, {}, {}});
        return steps;
    }
    if (has("--studio-test"))
        steps.append({Action::studioTest, 500, {}, {}});
    if (has("--store-shot") && environment.contains(QStringLiteral("STORESHOT_SCREEN")) &&
        environment.contains(QStringLiteral("STORESHOT_FILE")))
        steps.append({Action::storeShot, 0, environment.value(QStringLiteral("STORESHOT_FILE")),
                      environment.value(QStringLiteral("STORESHOT_SCREEN"))});
    if (const auto folder = folderAfter(args, QStringLiteral("--snapshots")))
        steps.append({Action::snapshots, 0, *folder, {}});
    return steps;
}

int storeShotWidth(const QProcessEnvironment& environment) {
    bool ok = false;
    const double width = environment.value(QStringLiteral("STORESHOT_W")).trimmed().toDouble(&ok);
    // The negated comparison also turns away NaN, which `width < 1` would let through, and the
    // upper bound keeps qRound within an int. So " 1440.6 " gives 1441, and "0.9" gives 1280.
    if (!ok || !(width >= 1) || width > 100000)
        return 1280;
    return qRound(width);
}

} // namespace LaunchSwitches
