#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A message handed to the user's e-mail program, which the user reads, edits and sends.
struct MailMessage {
    QStringList to; // at most one address here
    QString subject;
    QString body;
    QStringList attachments; // file paths, in order
    // The body for a hand-off that carries the first attachment alone, or none: without the
    // sentence that says the others are attached. None when the body names no other.
    std::optional<QString> bodyFirstFileOnly = std::nullopt;
};
