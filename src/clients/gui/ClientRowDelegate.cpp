/*
 * Paints a client row by fixing both ends first and giving the name what is left between them. The
 * logo takes the left edge, while the pill, the owed amount and the open projects are placed from
 * the right, each moving a shared edge further left. sizeHint uses the same fonts and spacing
 * constants as paint, so a change to one must be matched in the other.
 */
#include "clients/gui/ClientRowDelegate.h"

#include "clients/core/ClientsListModel.h"
#include "ui/gui/LogoView.h"
#include "ui/gui/Pill.h"
#include "ui/gui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr int logoSize = 34;
constexpr int clientRowSpacing = 12;
constexpr int clientRowLineGap = 2;
constexpr int clientRowPadding = 3;

QFont clientRowNameFont(const QStyleOptionViewItem& option) {
    QFont font = Theme::font(Theme::TextStyle::body, option.font);
    font.setWeight(QFont::Medium);
    return font;
}
} // namespace

// Paused borrows the colour of owed money, so the two change together. Former, and any value
// outside the enum, ends up grey.
QColor ClientRowDelegate::statusColor(ClientStatus status, const QPalette& palette) {
    switch (status) {
    case ClientStatus::onboarding:
        return Theme::status(StatusColor::blue, palette);
    case ClientStatus::active:
        return Theme::status(StatusColor::green, palette);
    case ClientStatus::paused:
        return owedColor(palette);
    case ClientStatus::former:
        break;
    }
    return Theme::status(StatusColor::grey, palette);
}

QColor ClientRowDelegate::owedColor(const QPalette& palette) {
    return Theme::status(StatusColor::orange, palette);
}

void ClientRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // The contents keep 3 pixels clear above and below, while the hover tint further down fills
    // the full height of the item.
    const QRect row = option.rect.adjusted(0, clientRowPadding, 0, -clientRowPadding);
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, Theme::withOpacity(option.palette.color(QPalette::WindowText), 0.04));

    const QString name = index.data(ClientsListModel::NameRole).toString();
    const QRect logo = centredAt(row, row.left(), QSize(logoSize, logoSize));
    LogoView::paint(*painter, QRectF(logo),
                    QImage::fromData(index.data(ClientsListModel::LogoRole).toByteArray()), name,
                    option.palette);

    // From the right: the pill, what is owed, the open projects.
    const QString status = index.data(ClientsListModel::StatusRole).toString();
    const QSize pillSize = Pill::sizeFor(status);
    // QRect::right() is the last pixel inside, hence the + 1. In a row from 0 that is 400 wide, a
    // pill of 60 starts at 399 + 1 - 60 = 340.
    int right = row.right() + 1 - pillSize.width();
    Pill::paint(
        *painter, centredAt(row, right, pillSize).topLeft(), status,
        statusColor(ClientStatus(index.data(ClientsListModel::StatusValueRole).toInt()), option.palette),
        option.palette);
    const QFont caption = captionFont(option);
    const QColor secondary = Theme::secondary(option.palette);
    // Each call moves `right` to the left edge of the text it draws: from 340, a text 50 wide
    // starts at 340 - 12 - 50 = 278. An empty text returns before that, so it leaves no gap.
    const auto trailing = [&](const QString& text, const QFont& font, const QColor& color) {
        if (text.isEmpty())
            return;
        const int width = textWidth(font, text);
        right -= clientRowSpacing + width;
        paintLine(painter, QRect(right, row.top(), width, row.height()), text, font, color);
    };
    // The order of these two calls is the order on screen, from the right: what is owed sits next
    // to the pill.
    trailing(index.data(ClientsListModel::OutstandingRole).toString(), caption, owedColor(option.palette));
    trailing(index.data(ClientsListModel::OpenProjectsRole).toString(), caption, secondary);

    const int textsLeft = logo.right() + 1 + clientRowSpacing;
    // With the logo at 0, the texts start at 33 + 1 + 12 = 46, and with `right` at 278 they get
    // 278 - 12 - 46 = 220. In a narrow row the difference can turn negative, so it stops at 0.
    const QRect texts(textsLeft, row.top(), qMax(0, right - clientRowSpacing - textsLeft), row.height());
    const QFont title = clientRowNameFont(option);
    const auto [nameBox, subtitleBox] = twoLines(texts, title, caption, clientRowLineGap);
    paintLine(painter, nameBox, name, title, option.palette.color(QPalette::WindowText));
    paintLine(painter, subtitleBox, index.data(ClientsListModel::SubtitleRole).toString(), caption,
              secondary);
    painter->restore();
}

QSize ClientRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The taller of the two lines of text and the logo decides: if the texts need at most 34, the
    // row is 34 + 6 + 8 = 48 high. The width asks for no more than the logo and its gap.
    const int texts = linesHeight(clientRowNameFont(option), captionFont(option), clientRowLineGap);
    return {logoSize + clientRowSpacing, qMax(texts, logoSize) + 2 * clientRowPadding + 8};
}
