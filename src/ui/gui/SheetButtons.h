#pragma once

#include <QWidget>

class QAbstractButton;
class QDialog;
class QHBoxLayout;
class QPushButton;

// The button row at the foot of a sheet: buttons at the leading edge ("Delete…", a second answer),
// then "Cancel" and the confirm button, the sheet's default, at the trailing edge. Return presses
// the button that has the keyboard, and the default from a field. Every sheet's row has the same
// margins. "Cancel" rejects the sheet; what confirming does is the sheet's,
// except that it can't be done while a shown number field of the sheet holds text that isn't a
// number.
class SheetButtons : public QWidget {
    Q_OBJECT
public:
    SheetButtons(QDialog* sheet, const QString& confirmTitle);

    // A button at the leading edge, after those added before; the default only while it has the
    // keyboard, as Cancel is.
    QPushButton* addLeading(const QString& title);

    // Keeps `confirm` disabled while any shown NumberField in `sheet` is unreadable, whatever the
    // sheet itself allows; once all read again (or the unreadable ones are hidden), the button is
    // as the sheet last allowed it. The confirm button of a SheetButtons row is guarded already.
    static void guardConfirm(QWidget* sheet, QAbstractButton* confirm);
    // For a button that takes none of the sheet's numbers: it no longer waits for them.
    static void unguard(QAbstractButton* button);
    // The sheet's own rule for `button`: a guarded button is enabled when this allows it and the
    // numbers read, any other exactly when this allows it. Sheets set their buttons through this
    // rather than setEnabled, so the guard never loses what the sheet asked.
    static void allow(QAbstractButton* button, bool allowed);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    QHBoxLayout* m_row;
    int m_leading = 0;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};
