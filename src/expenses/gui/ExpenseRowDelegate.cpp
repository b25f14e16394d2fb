/*
 * Lays out and paints one expense row of a list, along with its clickable spots. The private
 * layout() turns the option's rectangle and the model's roles into boxes and a list of actions;
 * paint() draws into those boxes and actions() returns that same list, so what is drawn and what
 * can be clicked come from one calculation. Nothing is kept between calls: layout() runs afresh
 * each time. sizeHint() works out the row height from the same fonts, gaps and padding.
 */
#include "expenses/gui/ExpenseRowDelegate.h"

#include "expenses/gui/ProjectExpensesModel.h"
#include "model/core/Fmt.h"
#include "ui/gui/Pill.h"
#include "ui/gui/Theme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int expenseRowSpacing = 10;
constexpr int titleGap = 6;
// layout(), paint() and sizeHint() share this gap, so changing it here moves the lines and grows
// the row together.
constexpr int expenseRowLineGap = 2;
constexpr int expenseRowPadding = 3;
constexpr int amountsWidth = 130;
constexpr int statusWidth = 150;
constexpr int clipSize = 14;
// Measured in layout() and drawn in paint(), both in the caption font; a different text or font in
// either place would part the link from its hit box.
const QString attachText = QStringLiteral("Attach\u2026");

// When the option carries no widget the application's style gives the size. paint() chooses its
// style the same way, so the indicator drawn matches the box measured.
QSize checkBoxSize(const QStyleOptionViewItem& option) {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    return {style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget),
            style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, option.widget)};
}

// Text in the in-app link look: the text colour over a soft underline.
void paintLink(QPainter* painter, const QRect& box, const QString& text, const QFont& font,
               const QPalette& palette, Qt::Alignment alignment) {
    const QFontMetricsF metrics(font);
    // Narrows the drawn area to the text, so the underline ends where the text does; text wider
    // than the box is held to the box and elided.
    const int width = std::min(box.width(), RowDelegate::textWidth(font, text));
    // QRect::right() is left + width - 1, hence the + 1: a box starting at 450 and 150 wide has
    // right() 599, so an 80 wide link starts at 520.
    const int left = alignment & Qt::AlignRight ? box.right() + 1 - width : box.left();
    const QRect drawn(left, box.top(), width, box.height());
    painter->setFont(font);
    painter->setPen(Theme::appText(palette));
    painter->drawText(drawn, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(text, Qt::ElideRight, width));
    // The baseline of vertically centred text lies half the font height below the centre, less the
    // descent; 1.5 more puts the line just under the letters. With centre 20, height 16 and
    // descent 4 that is 20 + 8 - 4 + 1.5 = 25.5.
    const double baseline = drawn.center().y() + metrics.height() / 2 - metrics.descent() + 1.5;
    painter->setPen(QPen(Theme::withOpacity(Theme::secondary(palette), 0.6), 1));
    painter->drawLine(QPointF(drawn.left(), baseline), QPointF(drawn.right() + 1, baseline));
}
} // namespace

// Works inwards from both edges: the tick box on the left, the fixed status and amounts columns on
// the right, and the texts in what remains. The receipt box stays null when the row has no receipt
// control, and paint() relies on that.
ExpenseRowDelegate::Layout ExpenseRowDelegate::layout(const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const {
    Layout laid;
    const QRect row = option.rect.adjusted(0, expenseRowPadding, 0, -expenseRowPadding);
    laid.tickBox = centredAt(row, row.left(), checkBoxSize(option));
    laid.status = QRect(row.right() + 1 - statusWidth, row.top(), statusWidth, row.height());
    laid.amounts =
        QRect(laid.status.left() - expenseRowSpacing - amountsWidth, row.top(), amountsWidth, row.height());
    const int textsLeft = laid.tickBox.right() + 1 + expenseRowSpacing;
    // In a row starting at 0 and 600 wide with a 16 wide tick box, status starts at 450, amounts
    // at 310 and the texts at 26, leaving 310 - 10 - 26 = 274. A row too narrow for the columns
    // gives 0, not a negative width.
    const QRect texts(textsLeft, row.top(), std::max(0, laid.amounts.left() - expenseRowSpacing - textsLeft),
                      row.height());
    const QFont title = titleFont(option);
    std::tie(laid.titleLine, laid.detailLine) =
        twoLines(texts, title, captionFont(option), expenseRowLineGap);

    // The clickable square has a tool button's width, not the indicator's. Shifting it left by
    // half the difference keeps the two centred on each other: 24 against 16 starts 4 pixels
    // before the row's left edge.
    const int tickHit = toolButtonSize(option, laid.tickBox.width()).width();
    // The icon is empty because paint() draws the check box itself.
    laid.actions.append(RowAction::flat(
        tick, centredAt(row, row.left() - (tickHit - laid.tickBox.width()) / 2, QSize(tickHit, tickHit)),
        QIcon(), laid.tickBox.width(), index.data(ProjectExpensesModel::TickHelpRole).toString()));

    if (index.data(ProjectExpensesModel::ShowsReceiptRole).toBool()) {
        const QString name = index.data(ProjectExpensesModel::ReceiptRole).toString();
        // The control follows the title, but the title counts for at most half the line, so a long
        // one leaves room: on a 274 wide line it is capped at 137.
        const int titleRight =
            laid.titleLine.left() +
            std::min(RowDelegate::textWidth(title, index.data(ProjectExpensesModel::TitleRole).toString()),
                     laid.titleLine.width() / 2);
        // An empty name selects the attach link. Its words are drawn by paint(), so this action
        // too has an empty icon.
        if (name.isEmpty()) {
            const QFont caption = captionFont(option);
            laid.receipt = QRect(titleRight + titleGap, laid.titleLine.top(),
                                 RowDelegate::textWidth(caption, attachText), laid.titleLine.height());
            laid.actions.append(
                RowAction::flat(receipt, laid.receipt, QIcon(), clipSize,
                                QStringLiteral("Attach the receipt or invoice: a photo or a PDF")));
        } else {
            const QSize button = toolButtonSize(option, clipSize);
            laid.receipt = QRect(
                QPoint(titleRight + titleGap, laid.titleLine.center().y() - button.height() / 2), button);
            const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : 1;
            laid.actions.append(RowAction::flat(
                receipt, laid.receipt,
                symbolIcon(QStringLiteral("paperclip"), clipSize, Theme::secondary(option.palette), ratio),
                clipSize, QStringLiteral("Open ") + Fmt::named(name)));
        }
    }
    return laid;
}

QList<RowAction> ExpenseRowDelegate::actions(const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    return layout(option, index).actions;
}

void ExpenseRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const Layout laid = layout(option, index);
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, Theme::withOpacity(option.palette.color(QPalette::Highlight), 0.08));

    // The tick box, faded where it can't be ticked.
    const bool tickable = index.data(ProjectExpensesModel::TickableRole).toBool();
    QStyleOptionButton box;
    box.rect = laid.tickBox;
    box.palette = option.palette;
    // The tick shows only while the expense is tickable. The model reports the check state from
    // its chosen ids alone, so an id chosen earlier can still read as checked after the expense
    // stops being billable.
    box.state = QStyle::State_Enabled |
                (index.data(Qt::CheckStateRole).toInt() == Qt::Checked && tickable ? QStyle::State_On
                                                                                   : QStyle::State_Off);
    // The inner save and restore keep the faded opacity from reaching the texts drawn afterwards.
    painter->save();
    painter->setOpacity(tickable ? 1.0 : 0.3);
    (option.widget ? option.widget->style() : QApplication::style())
        ->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
    painter->restore();

    const QColor text = option.palette.color(QPalette::WindowText);
    const QColor secondary = Theme::secondary(option.palette);
    const QFont title = titleFont(option);
    const QFont caption = captionFont(option);
    const QFont body = bodyFont(option);
    // The title must stop before the receipt control. For a title 80 wide starting at 26, layout()
    // puts the control at 112, so the right edge becomes 106 and the title gets 81 pixels, one
    // more than it measured.
    QRect titleBox = laid.titleLine;
    if (!laid.receipt.isNull())
        titleBox.setRight(laid.receipt.left() - titleGap);
    paintLine(painter, titleBox, index.data(ProjectExpensesModel::TitleRole).toString(), title, text);
    if (!laid.receipt.isNull() && index.data(ProjectExpensesModel::ReceiptRole).toString().isEmpty())
        paintLink(painter, laid.receipt, attachText, caption, option.palette, Qt::AlignLeft);
    paintLine(painter, laid.detailLine, index.data(ProjectExpensesModel::DetailRole).toString(), caption,
              secondary);

    const QString vatPaid = index.data(ProjectExpensesModel::VatPaidRole).toString();
    // Without tax paid the cost has the full height of the column; otherwise the two share it as
    // two lines.
    if (vatPaid.isEmpty()) {
        paintLine(painter, laid.amounts, index.data(ProjectExpensesModel::CostRole).toString(), body, text,
                  Qt::AlignRight);
    } else {
        const auto [top, bottom] = twoLines(laid.amounts, body, caption, expenseRowLineGap);
        paintLine(painter, top, index.data(ProjectExpensesModel::CostRole).toString(), body, text,
                  Qt::AlignRight);
        paintLine(painter, bottom, vatPaid, caption, secondary, Qt::AlignRight);
    }

    const auto status = ProjectExpensesModel::Status(index.data(ProjectExpensesModel::StatusRole).toInt());
    const QString statusText = index.data(ProjectExpensesModel::StatusTextRole).toString();
    if (status == ProjectExpensesModel::billed) {
        paintLink(painter, laid.status, statusText, body, option.palette, Qt::AlignRight);
    } else {
        const QSize pill = Pill::sizeFor(statusText);
        // Amber also covers disbursements, since the model gives them the toRecharge status and
        // only the text differs.
        const QColor colour =
            Theme::status(status == ProjectExpensesModel::toRecharge ? StatusColor::amber : StatusColor::grey,
                          option.palette);
        if (status == ProjectExpensesModel::notRecharged) {
            Pill::paint(*painter,
                        QRectF(centredAt(laid.status, laid.status.right() + 1 - pill.width(), pill)),
                        statusText, colour, option.palette);
        } else {
            // Centres the pill and the charge below it as one block: a 20 high pill and a 14 high
            // caption make 20 + 2 + 14 = 36, so the pill starts 18 above the centre and the charge
            // 22 below the pill's top.
            const int height = pill.height() + expenseRowLineGap + QFontMetrics(caption).height();
            const int top = laid.status.center().y() - height / 2;
            Pill::paint(*painter,
                        QRectF(laid.status.right() + 1 - pill.width(), top, pill.width(), pill.height()),
                        statusText, colour, option.palette);
            const QRect charge(laid.status.left(), top + pill.height() + expenseRowLineGap,
                               laid.status.width(), QFontMetrics(caption).height());
            paintLine(painter, charge, index.data(ProjectExpensesModel::ChargeRole).toString(), caption,
                      secondary, Qt::AlignRight);
        }
    }
    // The actions are painted last, over the row's content, and with the painter back in the state
    // the caller gave it.
    painter->restore();
    paintActions(painter, option, index);
}

// Ignores the index, so the height depends on fonts and style and not on what a row shows. Blocks
// of 34, 36 and 24 give 36 + 2 * 3 + 6 = 48. The width covers the fixed columns and gaps only, 130
// + 150 + 30 = 310, with nothing for the texts.
QSize ExpenseRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int texts = linesHeight(titleFont(option), captionFont(option), expenseRowLineGap);
    const int status = Pill::sizeFor(QStringLiteral("To recharge")).height() + expenseRowLineGap +
                       QFontMetrics(captionFont(option)).height();
    const int receipt = toolButtonSize(option, clipSize).height();
    return {amountsWidth + statusWidth + 3 * expenseRowSpacing,
            std::max({texts, status, receipt}) + 2 * expenseRowPadding + 6};
}
