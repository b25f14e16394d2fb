#pragma once

#include <QWidget>

// The page of a screen that is not built yet: its title bar and nothing else.
class SectionPlaceholderView : public QWidget {
    Q_OBJECT
public:
    explicit SectionPlaceholderView(const QString& title, QWidget* parent = nullptr);
};
