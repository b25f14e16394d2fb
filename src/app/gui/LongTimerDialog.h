#pragma once

#include "store/core/LongTimerQuestion.h"

#include <QPointer>

class QWidget;

// Asks what to do with a timer that ran more than eight hours: log a typed time, keep it
// running, or drop the run. Asks again, with an instruction, until the typed time is accepted.
class LongTimerDialog : public LongTimerQuestion {
public:
    explicit LongTimerDialog(QWidget* parent);

    LongTimerAnswer ask(const QDateTime& start, double ranHours, const QString& projectName) override;

private:
    QPointer<QWidget> m_parent;
};
