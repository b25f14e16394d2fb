#pragma once

#include <QList>
#include <QObject>

class QDialog;
class QWidget;

// A sheet opens with the keyboard in its first field, Tab goes through its fields in the order the
// form shows them (top to bottom, then the buttons), and a field that Tab reaches inside a
// scrolling form is scrolled into view. Left to Qt, the chain is the order the widgets were made
// in (a row rebuilt later comes after the buttons) and the form's scroll area, first in it, takes
// the keyboard and ignores what is typed.
class SheetFocus : public QObject {
    Q_OBJECT
public:
    // Once per sheet; the form frame and the button row call it, so every sheet has it.
    static void install(QDialog* sheet);
    // The widgets that take Tab, in the form's order: by the place of each in its parent's layout.
    // `sheet` may be a page inside a window too.
    static QList<QWidget*> formOrder(QWidget* sheet);
    // The first shown field that takes typed text; in a sheet with none, the first that takes a
    // choice (never a push button, a link or a view).
    static QWidget* firstField(QWidget* sheet);
    // The first shown field of a sheet or a page that takes typed text; none when it has none.
    static QWidget* firstTextField(QWidget* within);
    // Sets the tab chain to formOrder(sheet).
    static void order(QWidget* sheet);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SheetFocus(QDialog* sheet);
    void focusChanged(QWidget* now);

    QDialog* m_sheet;
};
