#include "time/core/TimerText.h"

#include "model/core/Database.h"

qint64 TimerText::elapsedSeconds(const QDateTime& start, const QDateTime& now) {
    // A start ahead of the clock (the clock was set back) reads as nothing elapsed yet.
    return qMax<qint64>(0, start.msecsTo(now) / 1000);
}

QString TimerText::elapsed(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - hours * 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TimerText::projectLine(const RunningTimer& timer, const Database& db) {
    for (const Project& project : db.projects)
        if (project.id == timer.projectId)
            return project.name;
    return QStringLiteral("No project");
}
