#pragma once

#include <QWidget>

class FitLabel;
class Store;

// Lies over the whole window while the store is busy with a long job: a dim layer and a panel
// with a spinner and the job's text. Clicks, keys and shortcuts meant for the window beneath
// are swallowed until the job ends.
class BusyCover : public QWidget {
    Q_OBJECT
public:
    BusyCover(Store& store, QWidget* window);
    ~BusyCover() override;

    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void follow();
    bool beneath(QObject* object) const;
    void setBlocking(bool blocking);

    Store& m_store;
    QWidget* m_window;
    QWidget* m_panel;
    FitLabel* m_text;
    bool m_blocking = false;
};
