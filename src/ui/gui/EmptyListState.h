#pragma once

#include <QWidget>

class ContentUnavailableView;

// The empty state inside a list: a symbol, a title and an explanation, 60 pixels from the top.
class EmptyListState : public QWidget {
    Q_OBJECT
public:
    EmptyListState(const QString& title, const QString& systemImage, const QString& text,
                   QWidget* parent = nullptr);

    ContentUnavailableView* view() const { return m_view; }

private:
    ContentUnavailableView* m_view;
};
