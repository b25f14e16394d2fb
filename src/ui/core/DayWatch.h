#pragma once

#include <QDate>
#include <QObject>
#include <QTimer>

// Says when the local day has turned, so figures worked out from "today" (day groups, the start
// of this week or month) don't stay wrong until something is edited. Wakes at the next local
// midnight and at least hourly, so a suspend or a clock change is noticed too.
class DayWatch : public QObject {
    Q_OBJECT
public:
    explicit DayWatch(QObject* parent = nullptr);

    // Compares today (Clock::now()) with the day last seen; emits dayChanged when it moved.
    void check();

Q_SIGNALS:
    void dayChanged();

private:
    void arm();

    QDate m_day;
    QTimer m_timer;
};
