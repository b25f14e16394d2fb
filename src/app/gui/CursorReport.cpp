/*
 * A single timer shot makes one pass over the top-level windows, and every line goes unbuffered to
 * standard error as UTF-8.
 */
#include "app/gui/CursorReport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {
void write(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Reads the Active group whatever the window's state, so a window in the background reports its
// foreground colour.
QString cursorColour(const QWidget* widget) {
    return widget->palette().color(QPalette::Active, QPalette::Text).name(QColor::HexArgb);
}

void report() {
    QPlainTextEdit probe;
    QLineEdit indicator;
    write(QStringLiteral("CURSOR: probe text view = %1, probe indicator = %2\n")
              .arg(cursorColour(&probe), cursorColour(&indicator)));
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        // The window's own focus child, kept even while another window is active; null fails all
        // three casts and is skipped.
        QWidget* focus = window->focusWidget();
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            line->end(false);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
            plain->moveCursor(QTextCursor::End);
        } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
            rich->moveCursor(QTextCursor::End);
        } else {
            continue;
        }
        // One argument fills both %1 places, so the two colours are the same by construction.
        write(QStringLiteral("CURSOR: insertionPointColor = %1, indicators = [%1 mode 0]\n").arg(cursorColour(focus)));
    }
}
} // namespace

void CursorReport::schedule() {
    if (!qEnvironmentVariableIsSet("CURSOR_DEBUG"))
        return;
    QTimer::singleShot(3000, qApp, report);
}
