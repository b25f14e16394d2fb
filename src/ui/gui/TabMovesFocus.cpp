/*
 * Two overloads, because Qt's two multi-line editors each declare setTabChangesFocus themselves.
 */
#include "ui/gui/TabMovesFocus.h"

#include <QPlainTextEdit>
#include <QTextEdit>

void tabMovesFocus(QPlainTextEdit* field) {
    field->setTabChangesFocus(true);
}

void tabMovesFocus(QTextEdit* field) {
    field->setTabChangesFocus(true);
}
