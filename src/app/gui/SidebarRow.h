#pragma once

#include "nav/core/SidebarItem.h"

#include <QAbstractButton>

#include <optional>

// One sidebar screen: symbol, title and an optional count, on the application colour while
// selected.
class SidebarRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarRow(SidebarItem item, QWidget* parent = nullptr);

    SidebarItem item() const { return m_item; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    // The text of the badge; empty when none is shown (no count, or a count below 1).
    QString badgeText() const;
    void setBadge(std::optional<int> count);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SidebarItem m_item;
    bool m_selected = false;
    std::optional<int> m_badge;
};
