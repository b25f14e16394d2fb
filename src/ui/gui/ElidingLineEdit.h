#pragma once

#include <QLineEdit>

// A field edited in place whose text may be longer than the room it has (a name in a page's
// header): while the user isn't typing in it, a text too long shows its beginning and an
// ellipsis, with the whole text as its tooltip, rather than stopping mid-letter at the edge.
class ElidingLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ElidingLineEdit(QWidget* parent = nullptr);

    // The text as the field shows it now: whole while it has the focus or fits, else elided.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Where QLineEdit draws its text.
    QRect textArea() const;
    void updateToolTip();
};
