#pragma once

#include <QString>
#include <QStringList>

// A message handed to the user's e-mail program, which the user reads, edits and sends.
struct MailMessage {
    QStringList to; // at most one address here
    QString subject;
    QString body;
    QStringList attachments; // file paths, in order
};
