/*
 * Lays out and paints one file row. actions() places the buttons from the right edge inwards, and
 * paint() takes the end of the text from the leftmost of them, so a change to the buttons moves
 * the text limit too. sizeHint() measures the same fonts, gap and padding, and has to stay in step
 * with paint() for the lines to fit.
 */
#include "projects/gui/ProjectFileRowDelegate.h"

#include "projects/core/ProjectFilesModel.h"
#include "ui/gui/FileActions.h"
#include "ui/gui/Theme.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int projectFileRowIconSide = 28;
constexpr int projectFileRowSpacing = 10;
constexpr int projectFileRowLineGap = 2;
constexpr int projectFileRowPadding = 4;
constexpr int projectFileRowFlatIcon = 16;
const QString openText = QStringLiteral("Open");
} // namespace

QList<RowAction> ProjectFileRowDelegate::actions(const QStyleOptionViewItem& option,
                                                 const QModelIndex&) const {
    const QRect row = option.rect.adjusted(0, projectFileRowPadding, 0, -projectFileRowPadding);
    // Symbols are rendered for the pixel density of the widget being painted; without a widget the
    // ratio falls back to 1.
    const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : 1;
    const QColor secondary = Theme::secondary(option.palette);
    const QSize flat = toolButtonSize(option, projectFileRowFlatIcon);
    // QRect::right() is the last column inside the rectangle, hence the + 1. In a row covering
    // columns 0 to 399 with flat buttons 24 wide, this one starts at 376 and ends at 399; the next
    // starts at 376 - 10 - 24 = 342.
    const RowAction trash =
        RowAction::flat(remove, centredAt(row, row.right() + 1 - flat.width(), flat),
                        symbolIcon(QStringLiteral("trash"), projectFileRowFlatIcon, secondary, ratio),
                        projectFileRowFlatIcon, QStringLiteral("Remove"));
    const RowAction reveal = RowAction::flat(
        show, centredAt(row, trash.rect.left() - projectFileRowSpacing - flat.width(), flat),
        symbolIcon(QStringLiteral("magnifyingglass"), projectFileRowFlatIcon, secondary, ratio),
        projectFileRowFlatIcon, QStringLiteral("Show in Folder"));
    const QSize openSize = pushButtonSize(option, openText);
    const RowAction openAction = RowAction::button(
        open, centredAt(row, reveal.rect.left() - projectFileRowSpacing - openSize.width(), openSize),
        openText);
    // The order is left to right, and paint() relies on the first entry being the leftmost button.
    return {openAction, reveal, trash};
}

void ProjectFileRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const QList<RowAction> buttons = actions(option, index);
    const QRect row = option.rect.adjusted(0, projectFileRowPadding, 0, -projectFileRowPadding);
    painter->save();
    FileActions::paintIcon(
        *painter, centredAt(row, row.left(), QSize(projectFileRowIconSide, projectFileRowIconSide)),
        index.data(ProjectFilesModel::PathRole).toString(), Theme::secondary(option.palette));
    const QFont body = Theme::font(Theme::TextStyle::body, option.font);
    const QFont caption = Theme::font(Theme::TextStyle::caption, option.font);
    const int left = row.left() + projectFileRowIconSide + projectFileRowSpacing;
    // In a row starting at 0 the text starts at 28 + 10 = 38. If "Open" starts at 272, the width
    // is 272 - 10 - 38 = 224. In a very narrow list the difference turns negative and is held at
    // 0.
    const QRect texts(left, row.top(), qMax(0, buttons.first().rect.left() - projectFileRowSpacing - left),
                      row.height());
    const auto [name, detail] = twoLines(texts, body, caption, projectFileRowLineGap);
    paintLine(painter, name, index.data(ProjectFilesModel::NameRole).toString(), body,
              option.palette.color(QPalette::WindowText));
    paintLine(painter, detail, index.data(ProjectFilesModel::DetailRole).toString(), caption,
              Theme::secondary(option.palette));
    // The painter's state is put back before the buttons are drawn, so they don't inherit settings
    // from the icon or text.
    painter->restore();
    paintActions(painter, option, index);
}

QSize ProjectFileRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int texts = linesHeight(Theme::font(Theme::TextStyle::body, option.font),
                                  Theme::font(Theme::TextStyle::caption, option.font), projectFileRowLineGap);
    // The tallest of text, icon and button decides the height: 34, 28 and 30 give 34 + 2 * 4 = 42.
    // The width asks only for the icon, leaving the texts no say in it.
    return {projectFileRowIconSide,
            std::max({texts, projectFileRowIconSide, pushButtonSize(option, openText).height()}) +
                2 * projectFileRowPadding};
}
