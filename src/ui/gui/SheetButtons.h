#pragma once

#include <QWidget>

class QAbstractButton;
class QDialog;
class QHBoxLayout;
class QPushButton;

// The button row at the foot of a sheet: buttons at the leading edge ("Delete…", a second answer),
// then "Cancel" and the confirm button, the sheet's default, at the trailing edge. Every sheet's
// row has the same margins. "Cancel" rejects the sheet; what confirming does is the sheet's,
// except that it can't be done while a number field of the sheet shows text that isn't a number.
class SheetButtons : public QWidget {
    Q_OBJECT
public:
    SheetButtons(QDialog* sheet, const QString& confirmTitle);

    // A button at the leading edge, after those added before; never the default.
    QPushButton* addLeading(const QString& title);

    // Keeps `confirm` disabled while any NumberField in `sheet` is unreadable, whatever the sheet
    // itself asks; once all read again, the button is as the sheet last set it. For sheets with
    // a button row of their own.
    static void guardConfirm(QWidget* sheet, QAbstractButton* confirm);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    QHBoxLayout* m_row;
    int m_leading = 0;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};
