#pragma once

#include <QUuid>
#include <QWidget>

class AppLink;
class FitLabel;
class NavModel;
class QPushButton;
class Store;

// The retainer box of a project's budget: a link to the project's recurring invoice, or, before
// there is one, "Set up monthly invoice…" with a caption saying why. The project's brief form
// shows it below the monthly fee while the budget type is retainer.
class RetainerInvoicing : public QWidget {
    Q_OBJECT
public:
    RetainerInvoicing(Store& store, NavModel& nav, const QUuid& projectId, QWidget* parent = nullptr);

    AppLink* link() const { return m_link; }
    QPushButton* setUpButton() const { return m_setUp; }
    FitLabel* caption() const { return m_caption; }
    void setUp();

private:
    void refresh();

    Store& m_store;
    NavModel& m_nav;
    QUuid m_projectId;
    AppLink* m_link;
    QPushButton* m_setUp;
    FitLabel* m_caption;
};
