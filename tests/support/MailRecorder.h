#pragma once

#include "documents/core/Mailer.h"

#include <QStringList>
#include <QUrl>

// An e-mail program that only notes what it was handed.
struct MailRecorder {
    int mails = 0;
    QStringList arguments;
    Mailer::Refused refuse; // what the e-mail program would call by giving up on the last one

    Mailer::Launcher launcher() {
        return {[](const QString& program) { return QStringLiteral("/usr/bin/") + program; },
                [this](const QString&, const QStringList& given, const Mailer::Refused& refused) {
                    ++mails;
                    arguments = given;
                    refuse = refused;
                    return true;
                },
                [](const QUrl&, const Mailer::Refused&) { return false; }};
    }
    // The value after `option` ("--subject", "--attach") in the last hand-off.
    QString value(const QString& option) const { return arguments.value(arguments.indexOf(option) + 1); }
};
