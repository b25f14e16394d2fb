#pragma once

#include <QTimer>
#include <QWidget>

class FitLabel;
class QLabel;
class QToolButton;
class Store;

// The running timer in the sidebar footer: elapsed time, project and a stop button. Hidden
// while no timer runs.
class TimerBar : public QWidget {
    Q_OBJECT
public:
    explicit TimerBar(Store& store, QWidget* parent = nullptr);

    QString elapsedText() const;
    QString projectText() const;
    QToolButton* stopButton() const { return m_stop; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void tick();
    void applyColours();

    Store& m_store;
    QLabel* m_mark;
    QLabel* m_elapsed;
    FitLabel* m_project;
    QToolButton* m_stop;
    QTimer m_ticker;
};
