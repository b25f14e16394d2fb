#pragma once

#include <QWidget>

class FitLabel;
class QVBoxLayout;

// The footer of a form section: its lines stacked 4 pixels apart, always leading-aligned.
class LeadingFooter : public QWidget {
    Q_OBJECT
public:
    explicit LeadingFooter(QWidget* parent = nullptr);

    FitLabel* addText(const QString& text);
    void addWidget(QWidget* widget);

private:
    QVBoxLayout* m_column;
};
