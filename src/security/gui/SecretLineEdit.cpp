#include "security/gui/SecretLineEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

SecretLineEdit::SecretLineEdit(QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    setInputMethodHints(secretHints);
    setDragEnabled(false);
}

void SecretLineEdit::setRevealed(bool revealed) {
    // Changing the echo mode resets the hints to the mode's defaults.
    setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    setInputMethodHints(inputMethodHints() | secretHints);
}

void SecretLineEdit::copySecret(bool cut) {
    if (!hasSelectedText())
        return;
    if (m_copy)
        m_copy(selectedText());
    if (cut && !isReadOnly())
        del();
}

void SecretLineEdit::withoutSelection(const std::function<void()>& handle) {
    if (!isRevealed()) {
        handle();
        return;
    }
    const bool blocked = blockSignals(true);
    setEchoMode(QLineEdit::Password);
    blockSignals(blocked);
    handle();
    blockSignals(true);
    setRevealed(true);
    blockSignals(blocked);
    // Should a path of the line edit still have claimed the selection with our text, give it up.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && clipboard->ownsSelection() &&
        clipboard->text(QClipboard::Selection) == selectedText())
        clipboard->clear(QClipboard::Selection);
}

bool SecretLineEdit::editWords(QKeyEvent* event) {
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    const auto forward = [&](bool mark) { leftToRight ? cursorWordForward(mark) : cursorWordBackward(mark); };
    const auto backward = [&](bool mark) {
        leftToRight ? cursorWordBackward(mark) : cursorWordForward(mark);
    };
    if (event == QKeySequence::MoveToNextWord || event == QKeySequence::SelectNextWord) {
        forward(event == QKeySequence::SelectNextWord);
    } else if (event == QKeySequence::MoveToPreviousWord || event == QKeySequence::SelectPreviousWord) {
        backward(event == QKeySequence::SelectPreviousWord);
    } else if (event == QKeySequence::DeleteEndOfWord || event == QKeySequence::DeleteStartOfWord) {
        if (isReadOnly())
            return true;
        if (!hasSelectedText())
            event == QKeySequence::DeleteEndOfWord ? cursorWordForward(true) : cursorWordBackward(true);
        if (hasSelectedText())
            del();
    } else {
        return false;
    }
    return true;
}

void SecretLineEdit::selectWordAt(int position) {
    // As a plain line edit does: from the start of the word at the position to its end, without
    // the spaces after it.
    const QString shown = text();
    setCursorPosition(std::min<int>(position + 1, shown.size()));
    cursorWordBackward(false);
    const int start = cursorPosition();
    cursorWordForward(false);
    int end = cursorPosition();
    while (end > position && end > start && shown.at(end - 1).isSpace())
        --end;
    setSelection(start, end - start);
}

void SecretLineEdit::keyPressEvent(QKeyEvent* event) {
    if (isRevealed() && (event == QKeySequence::Copy || event == QKeySequence::Cut)) {
        copySecret(event == QKeySequence::Cut);
        event->accept();
        return;
    }
    // The handlers below run masked, where words are the whole text; shown, the text edits by
    // words like any other (none of these keys reaches the selection).
    if (isRevealed() && editWords(event)) {
        event->accept();
        return;
    }
    withoutSelection([&] { QLineEdit::keyPressEvent(event); });
}

void SecretLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    withoutSelection([&] { QLineEdit::mouseReleaseEvent(event); });
}

void SecretLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    // Masked, the double click selects everything; shown, the word under it (the line edit's own
    // handler still runs, for the triple click it starts timing).
    withoutSelection([&] { QLineEdit::mouseDoubleClickEvent(event); });
    if (isRevealed() && event->button() == Qt::LeftButton)
        selectWordAt(cursorPositionAt(event->position().toPoint()));
}

void SecretLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (isRevealed()) {
        // The standard Copy and Cut would make a plain copy that stays. They carry no name of
        // their own, only their shortcut after a tab in their text.
        const auto shortcutOf = [](QKeySequence::StandardKey key) {
            return QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
        };
        const QString copyKey = shortcutOf(QKeySequence::Copy);
        const QString cutKey = shortcutOf(QKeySequence::Cut);
        for (QAction* action : menu->actions()) {
            const bool copy =
                action->objectName() == QLatin1String("edit-copy") || action->text().endsWith(copyKey);
            const bool cut =
                action->objectName() == QLatin1String("edit-cut") || action->text().endsWith(cutKey);
            if (!copy && !cut)
                continue;
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this, cut] { copySecret(cut); });
        }
    }
    menu->popup(event->globalPos());
    event->accept();
}
