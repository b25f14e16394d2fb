/*
 * Lays out and paints one file row around a single set of button rectangles. The buttons are
 * placed from the right edge inwards, and painting asks for the same list to learn how much width
 * is left for the two lines of text. Both work on the row inset by 4 pixels above and below, which
 * the size hint adds back as 8, so these numbers must change together.
 */
#include "clients/gui/ClientFileDelegate.h"

#include "clients/core/ClientFilesModel.h"
#include "ui/gui/FileActions.h"
#include "ui/gui/Theme.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int clientFileIconSide = 28;
constexpr int clientFileSpacing = 10;
constexpr int clientFileLineGap = 2;
constexpr int clientFileFlatIcon = 16;
const QString clientFileOpenText = QStringLiteral("Open");
} // namespace

QList<RowAction> ClientFileDelegate::actions(const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    const QRect row = option.rect.adjusted(0, 4, 0, -4);
    const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : 1;
    const QColor secondary = Theme::secondary(option.palette);
    const QSize flat = toolButtonSize(option, clientFileFlatIcon);
    // QRect::right() is the last pixel inside, so 1 is added to get the edge itself. With a row
    // from 0 to 400 and flat buttons 24 wide, the bin starts at 376 and the next button at 376 - 5
    // - 24 = 347.
    int right = row.right() + 1;
    right -= flat.width();
    const RowAction bin =
        RowAction::flat(remove, centredAt(row, right, flat),
                        symbolIcon(QStringLiteral("trash"), clientFileFlatIcon, secondary, ratio),
                        clientFileFlatIcon, QStringLiteral("Remove"));
    right -= clientFileSpacing / 2 + flat.width();
    const RowAction show =
        RowAction::flat(reveal, centredAt(row, right, flat),
                        symbolIcon(QStringLiteral("magnifyingglass"), clientFileFlatIcon, secondary, ratio),
                        clientFileFlatIcon, QStringLiteral("Show in Folder"));
    const QSize openSize = pushButtonSize(option, clientFileOpenText);
    right -= clientFileSpacing + openSize.width();
    const RowAction opening = RowAction::button(open, centredAt(row, right, openSize), clientFileOpenText);
    const QString category =
        index.data(ClientFilesModel::CategoryRole).toString() + QStringLiteral(" \u25BE");
    // The width follows the category's text. As this button is placed last, a longer category
    // moves no other button and only narrows the texts.
    const QSize kindSize = pushButtonSize(option, category);
    right -= clientFileSpacing + kindSize.width();
    RowAction picking = RowAction::button(kind, centredAt(row, right, kindSize), category);
    picking.toolTip = QStringLiteral("What kind of document this is");
    // Listed from left to right; paint() takes the first entry as the right-hand limit of the
    // texts.
    return {picking, opening, show, bin};
}

void ClientFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QRect row = option.rect.adjusted(0, 4, 0, -4);
    painter->save();
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, Theme::withOpacity(option.palette.color(QPalette::WindowText), 0.04));
    const QRect icon = centredAt(row, row.left(), QSize(clientFileIconSide, clientFileIconSide));
    FileActions::paintIcon(*painter, icon, index.data(ClientFilesModel::StoredNameRole).toString(),
                           Theme::secondary(option.palette));
    const QList<RowAction> buttons = actions(option, index);
    const int textsLeft = icon.right() + 1 + clientFileSpacing;
    // In a narrow row the buttons can reach past the start of the texts, and qMax then gives a
    // width of 0 instead of a negative one.
    const QRect texts(textsLeft, row.top(),
                      qMax(0, buttons.first().rect.left() - clientFileSpacing - textsLeft), row.height());
    const QFont caption = captionFont(option);
    const auto [nameBox, detailBox] = twoLines(texts, option.font, caption, clientFileLineGap);
    paintLine(painter, nameBox, index.data(ClientFilesModel::NameRole).toString(), option.font,
              option.palette.color(QPalette::WindowText));
    paintLine(painter, detailBox, index.data(ClientFilesModel::DetailRole).toString(), caption,
              Theme::secondary(option.palette));
    painter->restore();
    paintActions(painter, option, index);
}

QSize ClientFileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int texts = linesHeight(option.font, captionFont(option), clientFileLineGap);
    // The tallest of texts, icon and button decides the height: if that is the icon, the row is 28
    // + 8 = 36 high.
    return {clientFileIconSide + clientFileSpacing,
            std::max({texts, clientFileIconSide, pushButtonSize(option, clientFileOpenText).height()}) + 8};
}
