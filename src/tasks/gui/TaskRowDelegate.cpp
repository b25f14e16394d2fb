/*
 * Lays out and paints a task row from the model's roles, and offers its done mark as a button.
 * layout() does the measuring for paint() and actions() alike, so the mark's button and the texts
 * beside it come from the same sums. A row that opens a group is one item with the header as its
 * top part; headerHeight() and sizeHint() add up that part separately and have to stay in step.
 * Layout refers to pills by index, and paint() builds the same pill list again to look them up.
 */
#include "tasks/gui/TaskRowDelegate.h"

#include "tasks/core/TaskListModel.h"
#include "tasks/core/TaskListProxy.h"
#include "tasks/core/TaskRules.h"
#include "tasks/gui/TaskColors.h"
#include "ui/gui/Pill.h"
#include "ui/gui/Theme.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>

#include <cmath>

namespace {
constexpr int markSize = 18;
constexpr int taskRowSpacing = 10;
constexpr int taskRowLineGap = 2;
constexpr int taskRowPadding = 6;
constexpr int headerTop = 14;
constexpr int headerBottom = 4;

QFont headerFont(const QStyleOptionViewItem& option) {
    return Theme::font(Theme::TextStyle::headline, option.font);
}

struct PillText {
    QString text;
    QColor color;
};

// Status comes before priority and either may be missing, so the list has zero to two entries.
// layout() and paint() both call this with the same index and palette, which keeps the indices
// stored in Layout valid.
QList<PillText> pills(const QModelIndex& index, const QPalette& palette) {
    QList<PillText> out;
    const auto status = TaskStatus(index.data(TaskListModel::StatusRole).toInt());
    if (const auto color = TaskColors::statusPill(status, palette))
        out.append({TaskRules::statusLabel(status), *color});
    const auto priority = Priority(index.data(TaskListModel::PriorityRole).toInt());
    if (const auto color = TaskColors::priorityPill(priority, palette))
        out.append({TaskRules::priorityLabel(priority), *color});
    return out;
}
} // namespace

int TaskRowDelegate::headerHeight(const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!index.data(TaskListProxy::GroupStartRole).toBool())
        return 0;
    // Rounded up to whole pixels so that the text isn't cut: a font height of 17.2 counts as 18
    // and gives 14 + 18 + 4 = 36.
    return headerTop + int(std::ceil(QFontMetricsF(headerFont(option)).height())) + headerBottom;
}

bool TaskRowDelegate::onHeader(const QListView* list, const QModelIndex& index, const QPoint& point) {
    QStyleOptionViewItem option;
    option.initFrom(list);
    // With the row's top at 200 and a header of 36, y = 235 is on the header and 236 is not.
    // Without a header the limit is the row's own top, so no point inside the row counts.
    return point.y() < list->visualRect(index).top() + headerHeight(option, index);
}

TaskRowDelegate::Layout TaskRowDelegate::layout(const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
    Layout laid;
    const int header = headerHeight(option, index);
    laid.header = QRect(option.rect.left(), option.rect.top(), option.rect.width(), header);
    const QRect row = option.rect.adjusted(0, header + taskRowPadding, -m_trailingInset, -taskRowPadding);

    const bool done = index.data(TaskListModel::DoneRole).toBool();
    const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : 1;
    const QIcon mark =
        done ? symbolIcon(QStringLiteral("checkmark.circle.fill"), markSize,
                          TaskColors::status(TaskStatus::done, option.palette), ratio)
             : symbolIcon(QStringLiteral("circle"), markSize, Theme::secondary(option.palette), ratio);
    const QSize markButton = toolButtonSize(option, markSize);
    laid.mark = RowAction::flat(doneMark, centredAt(row, row.left(), markButton), mark, markSize,
                                done ? QStringLiteral("Mark as not done") : QStringLiteral("Mark as done"));

    // From the right: the due date, then the pills.
    int right = row.right() + 1;
    // QRect::right() is the last pixel inside, so the + 1 makes right the first one past the free
    // space. In a row from 0 that is 500 wide, a due text of 60 starts at 440 and leaves 430; a
    // pill of 50 then starts at 380 and leaves 370.
    const QString due = index.data(TaskListModel::DueTextRole).toString();
    if (!due.isEmpty()) {
        const QFontMetricsF metrics(captionFont(option));
        const QSize size(int(std::ceil(metrics.horizontalAdvance(due))), int(std::ceil(metrics.height())));
        laid.due = centredAt(row, right - size.width(), size);
        right = laid.due.left() - taskRowSpacing;
    }
    const QList<PillText> shown = pills(index, option.palette);
    // Placed from the last pill leftwards and prepended, so the list ends up in reading order,
    // with the status left of the priority.
    for (int i = int(shown.size()) - 1; i >= 0; --i) {
        const QSize size = Pill::sizeFor(shown[i].text);
        const QRect box = centredAt(row, right - size.width(), size);
        laid.pills.prepend({box.topLeft(), i});
        right = box.left() - taskRowSpacing;
    }
    const int textsLeft = laid.mark.rect.right() + 1 + taskRowSpacing;
    // The due date and pills can use up a narrow row; the width then stops at 0 instead of going
    // negative.
    laid.texts = QRect(textsLeft, row.top(), qMax(0, right - textsLeft), row.height());
    return laid;
}

QList<RowAction> TaskRowDelegate::actions(const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    return {layout(option, index).mark};
}

void TaskRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const Layout laid = layout(option, index);
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QColor secondary = Theme::secondary(option.palette);
    if (!laid.header.isEmpty()) {
        const QRect text = laid.header.adjusted(0, headerTop, 0, -headerBottom);
        paintLine(painter, text, index.data(TaskListProxy::GroupHeaderRole).toString(), headerFont(option),
                  Theme::appText(option.palette));
    }
    // The frame ends as far past the row's last text as it starts before the mark's circle, inside
    // the trailing margin rather than on the list's edge.
    const int markInset = (laid.mark.rect.width() - markSize) / 2;
    // A mark button 28 wide gives an inset of 5, so with a trailing inset of 16 the frame stops 11
    // pixels before the row's end. qMax keeps the frame from growing past the row when the
    // trailing inset is the smaller one.
    paintCurrentMark(painter, option,
                     option.rect.adjusted(0, laid.header.height(), -qMax(0, m_trailingInset - markInset), 0));
    const bool done = index.data(TaskListModel::DoneRole).toBool();
    QFont title = bodyFont(option);
    title.setStrikeOut(done);
    const QFont caption = captionFont(option);
    const auto [titleBox, subtitleBox] = twoLines(laid.texts, title, caption, taskRowLineGap);
    paintLine(painter, titleBox, index.data(TaskListModel::TitleRole).toString(), title,
              done ? secondary : Theme::appText(option.palette));
    paintLine(painter, subtitleBox, index.data(TaskListModel::SubtitleRole).toString(), caption, secondary);
    const QList<PillText> shown = pills(index, option.palette);
    for (const auto& [topLeft, i] : laid.pills)
        Pill::paint(*painter, topLeft, shown[i].text, shown[i].color, option.palette);
    if (!laid.due.isEmpty())
        paintLine(painter, laid.due, index.data(TaskListModel::DueTextRole).toString(), caption,
                  TaskColors::due(index.data(TaskListModel::DueLateRole).toBool(), option.palette));
    painter->restore();
    paintActions(painter, option, index);
}

QSize TaskRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // An entry holds the plain row height and the header height apart, so it serves a font's rows
    // whether or not they open a group. With texts 34 high and a mark button of 28, a row takes 34
    // + 2 * 6 = 46, and 82 with a header of 36.
    auto found = m_heights.constFind(option.font.key());
    if (found == m_heights.constEnd()) {
        const int texts = linesHeight(bodyFont(option), captionFont(option), taskRowLineGap);
        const int mark = toolButtonSize(option, markSize).height();
        const int header =
            headerTop + int(std::ceil(QFontMetricsF(headerFont(option)).height())) + headerBottom;
        found = m_heights.insert(option.font.key(), {qMax(texts, mark) + 2 * taskRowPadding, header});
    }
    const bool opens = index.data(TaskListProxy::GroupStartRole).toBool();
    return {markSize + taskRowSpacing, found->first + (opens ? found->second : 0)};
}
