#pragma once

#include "ui/gui/Card.h"

#include <array>

class AppLink;
class FitLabel;
class NavModel;
class QLabel;
class QPushButton;
class Store;

// The "First steps" card of the Overview. It shows itself while FirstSteps::shows() holds and
// takes no room otherwise; each step's buttons open the record to work on.
class FirstStepsCard : public Card {
    Q_OBJECT
public:
    FirstStepsCard(Store& store, NavModel& nav, QWidget* parent = nullptr);

    struct Step {
        QLabel* icon = nullptr;
        FitLabel* title = nullptr;
        FitLabel* detail = nullptr;
        QWidget* buttons = nullptr;
        bool done = false;
    };
    const Step& step(int index) const { return m_steps.at(size_t(index)); }
    QPushButton* button(const QString& text) const;
    AppLink* hideLink() const { return m_hide; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makeStep(int number, const QString& title, const QString& detail, QWidget* buttons);
    QPushButton* addButton(QWidget* row, const QString& text);
    void refresh();
    void paintIcons();

    Store& m_store;
    NavModel& m_nav;
    AppLink* m_hide;
    std::array<Step, 3> m_steps;
};
