#pragma once

#include <QWidget>

class FitLabel;

// A one-line hint in a section with no entries, in the secondary colour.
class EmptyHint : public QWidget {
    Q_OBJECT
public:
    explicit EmptyHint(const QString& text, QWidget* parent = nullptr);

    QString text() const;

private:
    FitLabel* m_label;
};
