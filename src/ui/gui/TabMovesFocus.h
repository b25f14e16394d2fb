#pragma once

class QPlainTextEdit;
class QTextEdit;

// Tab and Shift+Tab in a multi-line field move to the next or previous field instead of typing
// a tab character, which nobody sees and the first undo would take away alone. For every
// multi-line field of a form (descriptions, notes, addresses).
void tabMovesFocus(QPlainTextEdit* field);
void tabMovesFocus(QTextEdit* field);
