#include "security/core/SensitiveClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

SensitiveClipboard::SensitiveClipboard(QObject* parent) : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            ++m_changes;
    });
}

SensitiveClipboard& SensitiveClipboard::shared() {
    static SensitiveClipboard* instance = [] {
        auto* clipboard = new SensitiveClipboard(qApp);
        connect(qApp, &QCoreApplication::aboutToQuit, clipboard, &SensitiveClipboard::clearIfOurs);
        return clipboard;
    }();
    return *instance;
}

void SensitiveClipboard::copySensitive(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* data = new QMimeData;
    data->setText(text);
    // KDE's Klipper and other clipboard histories leave such entries out.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setMimeData(data, QClipboard::Clipboard);
    const quint64 count = m_changes;
    m_lastCopy = count;
    QTimer::singleShot(m_delay, this, [this, count] { clearIfUnchanged(count); });
}

void SensitiveClipboard::clearIfOurs() {
    if (m_lastCopy)
        clearIfUnchanged(*m_lastCopy);
}

void SensitiveClipboard::clearIfUnchanged(quint64 count) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_changes == count && clipboard->ownsClipboard())
        clipboard->clear(QClipboard::Clipboard);
}
