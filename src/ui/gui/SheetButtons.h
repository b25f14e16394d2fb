#pragma once

#include <QWidget>

class QDialog;
class QHBoxLayout;
class QPushButton;

// The button row at the foot of a sheet: buttons at the leading edge ("Delete…", a second answer),
// then "Cancel" and the confirm button, the sheet's default, at the trailing edge. Every sheet's
// row has the same margins. "Cancel" rejects the sheet; what confirming does is the sheet's.
class SheetButtons : public QWidget {
    Q_OBJECT
public:
    SheetButtons(QDialog* sheet, const QString& confirmTitle);

    // A button at the leading edge, after those added before; never the default.
    QPushButton* addLeading(const QString& title);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    QHBoxLayout* m_row;
    int m_leading = 0;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};
