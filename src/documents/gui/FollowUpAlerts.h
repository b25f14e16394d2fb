#pragma once

#include "documents/core/SendFollowUp.h"

#include <QPointer>
#include <QSettings>

class QWidget;

// The did-you-send questions as alerts over the main window, asked each time the program comes
// to the front.
class FollowUpAlerts : public FollowUpQuestions {
public:
    explicit FollowUpAlerts(QWidget* window);

    // Schedules the questions 0.4 s from now when any are waiting.
    void ask(Store& store);

    bool canAsk() override;
    Answer askSent(const QString& number, Answer likely) override;
    Answer askReminded(const QString& number, Answer likely) override;
    bool confirm(const QString& message, const QString& info, const QString& button) override;

private:
    Answer alert(const QString& message, const QString& info, const QString& yes, Answer likely);

    QPointer<QWidget> m_window;
    QSettings m_settings;
};
