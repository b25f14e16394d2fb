#pragma once

#include "model/core/Invoice.h"
#include "model/core/RecordMemo.h"
#include "nav/core/SidebarItem.h"

#include <QDate>
#include <QHash>
#include <QWidget>

#include <optional>

class NavModel;
class QAbstractButton;
class SidebarRow;
class Store;
struct StoreChange;
class TeamsCard;
class TimerBar;

// The left column: search, the screens in their sections with badges, and the footer with the
// running timer, the theme button and the brand mark.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    SidebarView(Store& store, NavModel& nav, QWidget* parent = nullptr);

    SidebarRow* row(SidebarItem item) const { return m_rows.value(item); }
    QAbstractButton* searchButton() const { return m_search; }
    TimerBar* timerBar() const { return m_timerBar; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshSelection();
    void refreshBadges(const StoreChange& change);
    // The card about team use gives way while the timer runs: with both, the screens' rows no
    // longer fit the window's first size.
    void fitFooter();

    Store& m_store;
    NavModel& m_nav;
    QHash<SidebarItem, SidebarRow*> m_rows;
    QDate m_badgeDay;                    // the day overdue counts were made for
    RecordMemo<Invoice, bool> m_overdue; // per invoice, on m_badgeDay
    QAbstractButton* m_search;
    TimerBar* m_timerBar;
    TeamsCard* m_teamsCard;
    bool m_cardOffered;            // the card showed itself when made
    std::optional<bool> m_timing; // whether the timer ran at the last look
};
