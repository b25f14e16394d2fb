#pragma once

#include <QList>
#include <QString>

#include <functional>

class QFileDialog;
class QFontMetrics;
class QLayout;
class QLineEdit;
class QToolButton;
class Store;
class QWidget;

// Small helpers every screen uses.
class QMessageBox;

namespace Ui {

// Asks before a destructive action: a warning with `message`, `info`, the default button
// `button` and "Cancel", over the topmost sheet open over `parent`'s window. True only when
// `button` was chosen.
bool confirm(QWidget* parent, const QString& message, const QString& info, const QString& button);

// Every text of the alert, the informative one too, shown as plain text: names, paths and notes
// in them are the user's, never markup. Call once its texts are set.
void plainTexts(QMessageBox& box);
// Gets an alert ready to show its whole text within the screen: its texts plain, as above, and a
// word wider than half the screen (a path or a name with nowhere to break) given places to break,
// so the alert wraps it rather than growing past the screen or cutting it. Call once its texts
// are set, and again after they change.
void wholeTexts(QMessageBox& box);
// `text` with a zero-width space wherever it would otherwise run wider than `width` in `metrics`
// with nowhere to break; the rest as it is.
QString breakableText(const QString& text, const QFontMetrics& metrics, int width);

// An information alert with `message` and "OK", window-modal over `window` (over its topmost
// sheet, when one is open) and opened without waiting: `then` runs once the user has closed it,
// whichever way, and never when the alert goes with the window it stands over first.
void tellThen(QWidget* window, const QString& message, const std::function<void()>& then);

// Opens a typed web address ("example.com/x" opens as https). Web and e-mail links open at
// once; a link of any other kind (file:, ftp:, an application's own scheme) asks first. An
// empty or unreadable text does nothing. A link nothing opens is told in Store::lastError.
void openURLString(QWidget* parent, Store& store, const QString& text);

// Puts `text` in a one-line field, its beginning in view unless the user is in the field: Qt
// leaves the cursor after the text, so a long name would show its end, cut mid-letter at the left.
void setLineText(QLineEdit* line, const QString& text);

// The pointing hand over a clickable widget.
void handCursor(QWidget* widget);

// Takes the text focus the window hands to a page's first field away again, 0.05 seconds after
// the page is shown, so no field sits in editing state until the user clicks one. Pages that
// switch tabs call clearTextFocusSoon() on each switch.
void clearsAutoFocus(QWidget* page);
void clearTextFocusSoon();
// Puts the keyboard in `field` with its text chosen, so what is typed replaces it, and keeps it
// there through the release asked for as its page showed: a New command's new record is named by
// what the user types next.
void focusForTyping(QWidget* field);

// Tells the layouts around `widget` that its contents changed size: a row filled again after it
// joined a form would otherwise keep the height it had then.
void contentsChanged(QWidget* widget);
// Empties a layout that is filled again; its widgets are hidden at once and deleted once the
// current event is done, since one of them may be the button being clicked.
void clearLayout(QLayout* layout);
// Shows `message` in the file dialog itself, wrapped below its fields, where it can be read whole:
// a title bar would cut it. The dialog becomes Qt's own, the one that can hold it.
void addMessage(QFileDialog& dialog, const QString& message);
// A row of tiles laid out at its ideal height, every tile as tall as the tallest.
QWidget* tileRow(const QList<QWidget*>& tiles, QWidget* parent = nullptr);
// An item of a record page's toolbar: `text` beside the symbol named `symbol` (Icons), flat.
QToolButton* toolbarButton(const QString& text, const QString& symbol, QWidget* parent);
// Draws the toolbar items' symbols in the text colour of `page` (their page), so they read in dark
// as in light; again on each palette change of the page, which reaches the page before its items.
void tintToolbarSymbols(const QWidget* page, const QList<QToolButton*>& buttons);

} // namespace Ui
