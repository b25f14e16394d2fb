#include "security/core/SensitiveClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace {

QByteArray sensitiveClipboardDigest(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

SensitiveClipboard::SensitiveClipboard(QObject* parent) : QObject(parent) {}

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
    m_copied = sensitiveClipboardDigest(text);
    const quint64 copy = ++m_copies;
    QTimer::singleShot(m_delay, this, [this, copy] {
        if (copy == m_copies)
            clearIfOurs();
    });
}

void SensitiveClipboard::clearIfOurs() {
    if (!m_copied)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (sensitiveClipboardDigest(clipboard->text(QClipboard::Clipboard)) != *m_copied)
        return;
    m_copied.reset();
    if (clipboard->ownsClipboard())
        clipboard->clear(QClipboard::Clipboard);
    else
        // Served by another program (a clipboard manager keeping it): clear() only gives up a
        // clipboard this program holds, so an empty one takes the text's place.
        clipboard->setMimeData(new QMimeData, QClipboard::Clipboard);
}
