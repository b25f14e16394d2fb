#pragma once

#include <QIcon>
#include <QWidget>

// The program's icon and "Tamrel Studio" at the foot of the sidebar.
class BrandMark : public QWidget {
    Q_OBJECT
public:
    explicit BrandMark(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont boldFont() const;
    QFont lightFont() const;

    // Made once: each new icon would draw and cache its picture again on every paint.
    QIcon m_icon;
};
