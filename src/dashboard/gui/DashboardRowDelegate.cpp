/*
 * Paints a dashboard row on one line from the texts and flags its model gives by role. A deadline
 * is laid out from the left and returns early; the other two kinds place their trailing texts from
 * the right first, then share out what is left between the lead and the second text.
 */
#include "dashboard/gui/DashboardRowDelegate.h"

#include "dashboard/core/DashboardRows.h"
#include "projects/gui/ProjectColors.h"
#include "ui/gui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr int dashboardRowSpacing = 8;
constexpr int dashboardRowPadding = 5;
constexpr int dateColumn = 80;

QString roleText(const QModelIndex& index, int role) {
    return index.data(role).toString();
}
} // namespace

DashboardRowDelegate::DashboardRowDelegate(Kind kind, QObject* parent) : RowDelegate(parent), m_kind(kind) {}

void DashboardRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QRect row = option.rect.adjusted(0, dashboardRowPadding, 0, -dashboardRowPadding);
    const QFont body = bodyFont(option);
    const QFont caption = captionFont(option);
    const QColor text = Theme::appText(option.palette);
    const QColor secondary = Theme::secondary(option.palette);
    const QString lead = roleText(index, DashboardRow::LeadRole);
    const QString second = roleText(index, DashboardRow::TextRole);

    if (m_kind == Kind::deadline) {
        const bool past = index.data(DashboardRow::PastRole).toBool();
        paintLine(painter, QRect(row.left(), row.top(), dateColumn, row.height()), lead, caption,
                  past ? ProjectColors::red() : secondary);
        const int left = row.left() + dateColumn;
        // QRect::right() is the last pixel inside, hence the + 1; qMax keeps a row narrower than
        // the date column from giving a negative width.
        paintLine(painter, QRect(left, row.top(), qMax(0, row.right() + 1 - left), row.height()), second,
                  body, text);
        painter->restore();
        return;
    }

    // From the right: the balance, then the lateness (an invoice) or the items (a project).
    int right = row.right() + 1;
    // Paints a value against the right edge and moves the edge left past it: with right at 400 and
    // a 60-pixel value it paints from 340 and leaves right at 332. An empty value takes no room,
    // not even the spacing.
    const auto trailing = [&](const QString& value, const QFont& font, const QColor& color) {
        if (value.isEmpty())
            return;
        const int width = textWidth(font, value);
        paintLine(painter, QRect(right - width, row.top(), width, row.height()), value, font, color);
        right -= width + dashboardRowSpacing;
    };
    if (m_kind == Kind::overdueInvoice) {
        trailing(roleText(index, DashboardRow::AmountRole), body, text);
        trailing(roleText(index, DashboardRow::BadgeRole), caption, ProjectColors::red());
    } else {
        trailing(roleText(index, DashboardRow::BadgeRole), caption, text);
    }
    // The lead gets its full width first and the second text the remainder: with 332 pixels free
    // and a lead of 100, the second starts at 108 and has 224.
    const int leadWidth = qMin(textWidth(body, lead), qMax(0, right - row.left()));
    paintLine(painter, QRect(row.left(), row.top(), leadWidth, row.height()), lead, body, text);
    const int left = row.left() + leadWidth + dashboardRowSpacing;
    paintLine(painter, QRect(left, row.top(), qMax(0, right - left), row.height()), second, body, secondary);
    painter->restore();
}

QSize DashboardRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Rounded up so a fractional font height is not cut: 17.2 becomes 18, and 28 with the padding.
    const int line = int(std::ceil(QFontMetricsF(bodyFont(option)).height()));
    return {dateColumn, line + 2 * dashboardRowPadding};
}
