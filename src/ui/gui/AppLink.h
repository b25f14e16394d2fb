#pragma once

#include <QAbstractButton>

// An in-app text link: the text in the application's text colour over a soft underline, with
// the pointing hand; its icon, when it has one, drawn before the text.
class AppLink : public QAbstractButton {
    Q_OBJECT
public:
    explicit AppLink(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Room for the text's first few characters and an ellipsis, so a link that gives way to the
    // controls beside it still says where it leads.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The room the icon takes before the text, its gap included; 0 without an icon.
    int iconRoom() const;
};
