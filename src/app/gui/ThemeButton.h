#pragma once

#include <QAbstractButton>

// The "Theme" capsule in the sidebar footer: a click switches to the other appearance than the
// one shown; a right-click offers the three choices.
class ThemeButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ThemeButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Whether the appearance shown now is dark.
    bool showsDark() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void updateToolTip();
};
