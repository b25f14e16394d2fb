#pragma once

#include <QToolButton>

class QPainter;

// The round "+" of page titles: the application colour with a white plus; `label` is its help
// text and what it is called.
class AddButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int side = 22;

    explicit AddButton(const QString& label, QWidget* parent = nullptr);

    // The circle and plus filling `button`'s rectangle, lighter while it is down.
    static void paintRound(QPainter& painter, const QAbstractButton* button);

protected:
    void paintEvent(QPaintEvent* event) override;
};
