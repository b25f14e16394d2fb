#pragma once

#include <QAbstractButton>

// An in-app text link: the text in the application's text colour over a soft underline, with
// the pointing hand.
class AppLink : public QAbstractButton {
    Q_OBJECT
public:
    explicit AppLink(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
