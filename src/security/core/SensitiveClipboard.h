#pragma once

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <optional>

// Copies a password to the clipboard (never the selection) marked for clipboard managers as a
// secret, and clears it again after 90 seconds while the clipboard still holds that text, whoever
// serves it now (a clipboard manager may have taken it over); anything else copied since is left
// alone. A password still there when the program quits is cleared then.
class SensitiveClipboard : public QObject {
    Q_OBJECT
public:
    explicit SensitiveClipboard(QObject* parent = nullptr);

    // The process-wide clipboard, cleared at quit.
    static SensitiveClipboard& shared();

    void copySensitive(const QString& text);
    // Clears the clipboard when it still holds the latest sensitive copy's text.
    void clearIfOurs();

    // Every copy schedules its own check; tests shorten the wait.
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    static constexpr std::chrono::seconds clearAfter{90};

private:
    std::chrono::milliseconds m_delay = clearAfter;
    // Raised by every sensitive copy: a check scheduled by an earlier one has nothing to do.
    quint64 m_copies = 0;
    // A digest of the latest copy's text, so the password itself isn't kept for the wait.
    std::optional<QByteArray> m_copied;
};
