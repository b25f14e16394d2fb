#pragma once

#include <QToolButton>

class QMenu;

// The round "+" button that opens a menu of things to add; its label is the hover help.
class AddMenu : public QToolButton {
    Q_OBJECT
public:
    explicit AddMenu(const QString& label, QWidget* parent = nullptr);
    QMenu* itemsMenu() const { return m_menu; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMenu* m_menu;
};
