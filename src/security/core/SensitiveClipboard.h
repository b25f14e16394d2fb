#pragma once

#include <QObject>

#include <chrono>
#include <optional>

// Copies a password to the clipboard (never the selection) marked for clipboard managers as a
// secret, and clears it again after 90 seconds unless something else was copied since. A
// password still there when the program quits is cleared then.
class SensitiveClipboard : public QObject {
    Q_OBJECT
public:
    explicit SensitiveClipboard(QObject* parent = nullptr);

    // The process-wide clipboard, cleared at quit.
    static SensitiveClipboard& shared();

    void copySensitive(const QString& text);
    // Clears the clipboard when the latest sensitive copy is still what it holds.
    void clearIfOurs();

    // Every copy schedules its own check; tests shorten the wait.
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    static constexpr std::chrono::seconds clearAfter{90};

    // Raised on every change of the clipboard's contents.
    quint64 changeCount() const { return m_changes; }

private:
    void clearIfUnchanged(quint64 count);

    std::chrono::milliseconds m_delay = clearAfter;
    quint64 m_changes = 0;
    // The change count right after the latest sensitive copy.
    std::optional<quint64> m_lastCopy;
};
