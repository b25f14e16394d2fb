#pragma once

#include <QComboBox>

// A chooser whose width never follows its entries: it asks for room for a set number of
// characters, takes what its row gives it, and elides a longer entry, in the box and in its list,
// where its tooltip gives it whole. So a page's layout doesn't hang on the longest name in the
// workspace.
class ElidingComboBox : public QComboBox {
    Q_OBJECT
public:
    // The characters a picker asks room for; a longer name is elided.
    static constexpr int shownCharacters = 22;
    // The widest its list opens, in characters, unless the box itself is wider.
    static constexpr int listCharacters = 48;

    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The current entry as the box shows it: whole, or elided to fit.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showPopup() override;
};
