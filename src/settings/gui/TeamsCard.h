#pragma once

#include <QWidget>

class AppLink;
class FitLabel;
class QToolButton;
class Store;

// The small card about team use at the foot of the sidebar: a link to the page about the online
// edition for teams, and a close button that hides it for good. It takes no room unless the user's
// settings, the clock and the launch let it show (TamrelTeams::showsCard).
class TeamsCard : public QWidget {
    Q_OBJECT
public:
    explicit TeamsCard(Store& store, QWidget* parent = nullptr);

    FitLabel* titleLabel() const { return m_title; }
    FitLabel* captionLabel() const { return m_caption; }
    AppLink* moreLink() const { return m_more; }
    QToolButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintClose();

    FitLabel* m_title;
    FitLabel* m_caption;
    AppLink* m_more;
    QToolButton* m_close;
};
