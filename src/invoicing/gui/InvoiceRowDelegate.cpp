/*
 * Draws one invoice row and answers its tooltips, reading what it shows from the model's roles and
 * keeping no state per row. layout() cuts the row into rectangles from the right edge inwards, so
 * the texts get whatever width is left. Painting and the tooltip's hit test both go through it,
 * which keeps the hover area of the recurring mark on the mark as drawn. sizeHint() has to leave
 * room for the two text lines and the padding that layout() and paint() count on.
 */
#include "invoicing/gui/InvoiceRowDelegate.h"

#include "invoicing/core/InvoiceListModel.h"
#include "ui/gui/Pill.h"
#include "ui/gui/Theme.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {
constexpr int invoiceRowSpacing = 12;
constexpr int invoiceRowLineGap = 2;
constexpr int invoiceRowPadding = 3;
// Least width kept for the pill's column, so the amounts of rows with different statuses end at
// the same x; only a pill wider than this pushes them left.
constexpr int pillFrame = 74;
constexpr int symbolSize = 14;
const QString recurringTip = QStringLiteral("From a recurring invoice");
} // namespace

InvoiceRowDelegate::InvoiceRowDelegate(bool showClient, QObject* parent)
    : RowDelegate(parent), m_showClient(showClient) {}

QColor InvoiceRowDelegate::statusColor(InvoiceStatus status, const QPalette& palette) {
    switch (status) {
    case InvoiceStatus::draft:
        return Theme::status(StatusColor::grey, palette);
    case InvoiceStatus::sent:
        return Theme::status(StatusColor::blue, palette);
    case InvoiceStatus::partial:
        return Theme::status(StatusColor::teal, palette);
    case InvoiceStatus::overdue:
        return Theme::status(StatusColor::red, palette);
    case InvoiceStatus::paid:
        return Theme::status(StatusColor::green, palette);
    case InvoiceStatus::void_:
        // Void leaves the switch for the secondary text colour, as does a number cast to
        // InvoiceStatus that matches no case. With no default label, a compiler can warn when a
        // new status isn't handled here.
        break;
    }
    return Theme::secondary(palette);
}

// With row.right() + 1 at 600, a pill 60 wide starts at 540 but its column at 526. Amounts 80 wide
// then span 434 to 514, a recurring mark 408 to 422, and the texts end at 396, or at 422 without
// the mark.
InvoiceRowDelegate::Layout InvoiceRowDelegate::layout(const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const {
    Layout laid;
    const QRect row = option.rect.adjusted(0, invoiceRowPadding, 0, -invoiceRowPadding);
    const QString pillText = index.data(InvoiceListModel::StatusLabelRole).toString();
    const QSize pill = Pill::sizeFor(pillText);
    // QRect::right() is left + width - 1, so the + 1 gives the true edge.
    laid.pill = centredAt(row, row.right() + 1 - pill.width(), pill);
    const int pillLeft = row.right() + 1 - qMax(pillFrame, pill.width());
    // Each amount is measured in the font paint() draws it in; a font changed in one place only
    // would make the column too narrow or too wide.
    const int amountsWidth =
        qMax(textWidth(bodyFont(option), index.data(InvoiceListModel::TotalRole).toString()),
             textWidth(captionFont(option), index.data(InvoiceListModel::BalanceDueRole).toString()));
    laid.amounts = QRect(pillLeft - invoiceRowSpacing - amountsWidth, row.top(), amountsWidth, row.height());
    int textsRight = laid.amounts.left() - invoiceRowSpacing;
    // Without the mark, laid.recurring stays a default, empty QRect, which paint() and helpEvent()
    // take as no mark.
    if (index.data(InvoiceListModel::RecurringRole).toBool()) {
        laid.recurring = centredAt(row, textsRight - symbolSize, QSize(symbolSize, symbolSize));
        textsRight = laid.recurring.left() - invoiceRowSpacing;
    }
    laid.texts = QRect(row.left(), row.top(), qMax(0, textsRight - row.left()), row.height());
    return laid;
}

QList<RowAction> InvoiceRowDelegate::actions(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {};
}

void InvoiceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const Layout laid = layout(option, index);
    const QPalette& palette = option.palette;
    const QColor text = palette.color(QPalette::WindowText);
    const QColor secondary = Theme::secondary(palette);
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, Theme::withOpacity(palette.color(QPalette::Highlight), 0.08));
    paintCurrentMark(painter, option, option.rect);

    const QFont number = titleFont(option);
    const QFont body = bodyFont(option);
    const QFont caption = captionFont(option);
    const auto [firstLine, secondLine] = twoLines(laid.texts, number, caption, invoiceRowLineGap);
    const QString numberText = index.data(InvoiceListModel::NumberRole).toString();
    // The number takes only the width it needs, at most the whole line, so the client's name can
    // follow right after it.
    const int numberWidth = qMin(firstLine.width(), textWidth(number, numberText));
    paintLine(painter, QRect(firstLine.left(), firstLine.top(), numberWidth, firstLine.height()), numberText,
              number, text);
    if (m_showClient) {
        // When the number fills the line, this lies past the line's end and the name's width is
        // held at 0.
        const int left = firstLine.left() + numberWidth + 6;
        paintLine(painter,
                  QRect(left, firstLine.top(), qMax(0, firstLine.right() + 1 - left), firstLine.height()),
                  index.data(InvoiceListModel::ClientNameRole).toString(), body, text);
    }
    const bool overdue = index.data(InvoiceListModel::OverdueRole).toBool();
    paintLine(painter, secondLine, index.data(InvoiceListModel::DateLineRole).toString(), caption,
              overdue ? statusColor(InvoiceStatus::overdue, palette) : secondary);

    if (!laid.recurring.isEmpty())
        painter->drawPixmap(laid.recurring.topLeft(),
                            symbol(QStringLiteral("arrow.triangle.2.circlepath"), symbolSize, secondary,
                                   painter->device()->devicePixelRatioF()));

    // An empty balance text gives the total the full height of the column; otherwise the two share
    // it as two lines.
    const QString due = index.data(InvoiceListModel::BalanceDueRole).toString();
    if (due.isEmpty()) {
        paintLine(painter, laid.amounts, index.data(InvoiceListModel::TotalRole).toString(), body, text,
                  Qt::AlignRight);
    } else {
        const auto [total, balance] = twoLines(laid.amounts, body, caption, invoiceRowLineGap);
        paintLine(painter, total, index.data(InvoiceListModel::TotalRole).toString(), body, text,
                  Qt::AlignRight);
        paintLine(painter, balance, due, caption, secondary, Qt::AlignRight);
    }
    const auto status = InvoiceStatus(index.data(InvoiceListModel::StatusRole).toInt());
    Pill::paint(*painter, laid.pill, index.data(InvoiceListModel::StatusLabelRole).toString(),
                statusColor(status, palette), palette);
    painter->restore();
}

QSize InvoiceRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int texts = linesHeight(titleFont(option), captionFont(option), invoiceRowLineGap);
    return {pillFrame,
            std::max({texts, Pill::sizeFor(QStringLiteral("Overdue")).height()}) + 2 * invoiceRowPadding + 4};
}

bool InvoiceRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip && view) {
        const QRect mark = layout(option, index).recurring;
        // The event's position and option.rect are both in viewport coordinates. Handing `mark` to
        // the tooltip makes Qt hide it once the pointer leaves the mark.
        if (!mark.isEmpty() && mark.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), recurringTip, view->viewport(), mark);
            return true;
        }
    }
    return RowDelegate::helpEvent(event, view, option, index);
}
