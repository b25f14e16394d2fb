/*
 * Lays out each project row from its right edge to its left and paints it from the model's roles.
 * layout() is the single source of positions: paint() draws from it and actions() hands out its
 * folder button, so the button is clickable where it is drawn. install() ties the delegate to a
 * list and splits the clicks, with the folder button going through the delegate's triggered signal
 * and the rest of the row through an event filter that navigates to the project.
 */
#include "projects/gui/ProjectRowDelegate.h"

#include "nav/core/NavModel.h"
#include "projects/core/ProjectFolder.h"
#include "projects/core/ProjectListModel.h"
#include "projects/core/ProjectWords.h"
#include "projects/gui/ProjectColors.h"
#include "projects/gui/ProjectFolderButton.h"
#include "ui/gui/Pill.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/Theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// Sizes in pixels. barWidth, percentWidth and the spacing fix the columns in layout(), and
// sizeHint() uses some of them too, so a change here moves both.
constexpr int projectRowSpacing = 12;
constexpr int itemGap = 6;
constexpr int projectRowLineGap = 3;
constexpr int projectRowPadding = 3;
constexpr int barWidth = 90;
constexpr int barHeight = 6;
constexpr int percentWidth = 34;
constexpr int folderIcon = 16;

// Used for measuring in sizeHint() and for drawing in paint(). The two must use the same font, or
// the row height wouldn't fit the text.
QFont nameFont(const QStyleOptionViewItem& option) {
    QFont font = Theme::font(Theme::TextStyle::body, option.font);
    font.setWeight(QFont::Medium);
    return font;
}
} // namespace

ProjectRowDelegate::Layout ProjectRowDelegate::layout(const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const {
    Layout laid;
    // Only the top and bottom are taken in; sizeHint() adds the same padding back.
    const QRect row = option.rect.adjusted(0, projectRowPadding, 0, -projectRowPadding);
    const QString status = index.data(ProjectListModel::StatusTextRole).toString();
    const QSize pill = Pill::sizeFor(status);
    // Every row keeps room for the widest status, so the bars line up down the list.
    int pillRoom = 0;
    for (ProjectStatus each : allCases<ProjectStatus>())
        pillRoom = qMax(pillRoom, Pill::sizeFor(ProjectWords::status(each)).width());
    // QRect::right() is the last pixel inside, hence the + 1. The pill starts at the left of its
    // room, so a short status leaves its spare space on the right.
    laid.pill = centredAt(row, row.right() + 1 - pillRoom, pill).topLeft();
    // With the row ending at 600 and a pillRoom of 80, the pill starts at 520, the percentage at
    // 520 - 12 - 34 = 474 and the bar at 474 - 12 - 90 = 372. The folder button then stands 12
    // pixels left of the bar.
    laid.percent = QRect(row.right() + 1 - pillRoom - projectRowSpacing - percentWidth, row.top(),
                         percentWidth, row.height());
    laid.bar = centredAt(row, laid.percent.left() - projectRowSpacing - barWidth, QSize(barWidth, barHeight));
    const QSize folderSize = toolButtonSize(option, folderIcon);
    // An invalid role means no folder is linked, which is kept apart from a path that is set but
    // can't be found.
    const std::optional<QString> path =
        index.data(ProjectListModel::FolderPathRole).isValid()
            ? std::optional(index.data(ProjectListModel::FolderPathRole).toString())
            : std::nullopt;
    const ProjectFolder::LinkState state = ProjectFolder::state(path);
    const QColor colour = state == ProjectFolder::LinkState::none ? Theme::secondary(option.palette)
                          : state == ProjectFolder::LinkState::found
                              ? Theme::accent()
                              : Theme::status(StatusColor::orange, option.palette);
    // The option may come without a widget; the icon is then made for a ratio of 1.
    const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : 1;
    laid.actions = {RowAction::flat(
        folder, centredAt(row, laid.bar.left() - projectRowSpacing - folderSize.width(), folderSize),
        symbolIcon(ProjectFolderButton::symbol(path, true), folderIcon, colour, ratio), folderIcon,
        ProjectFolder::toolTip(path))};
    const int right = laid.actions.first().rect.left() - projectRowSpacing;
    // The texts get what the fixed columns leave. In a very narrow list that would be negative, so
    // it stops at 0.
    laid.texts = QRect(row.left(), row.top(), qMax(0, right - row.left()), row.height());
    return laid;
}

QList<RowAction> ProjectRowDelegate::actions(const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    return layout(option, index).actions;
}

void ProjectRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const Layout laid = layout(option, index);
    const QColor secondary = Theme::secondary(option.palette);
    const QColor text = option.palette.color(QPalette::WindowText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    const QFont name = nameFont(option);
    const QFont caption = captionFont(option);
    const auto [first, second] = twoLines(laid.texts, name, caption, projectRowLineGap);

    // First line: number, name, priority pill.
    int x = first.left();
    const QString number = index.data(ProjectListModel::NumberRole).toString();
    // A project without a number takes no room, and its name starts at the left edge.
    if (!number.isEmpty()) {
        const QFont numbers = bodyFont(option);
        const int width = textWidth(numbers, number);
        paintLine(painter, QRect(x, first.top(), qMin(width, first.right() - x), first.height()), number,
                  numbers, secondary);
        x += width + itemGap;
    }
    const QVariant priority = index.data(ProjectListModel::PriorityRole);
    // Only a row whose priority role is valid gets a pill; here urgent has its own word and any
    // other valid value reads "High".
    const QString priorityText =
        priority.isValid() ? (Priority(priority.toInt()) == Priority::urgent ? QStringLiteral("Urgent")
                                                                             : QStringLiteral("High"))
                           : QString();
    const int pillWidth = priority.isValid() ? Pill::sizeFor(priorityText).width() + itemGap : 0;
    const QString title = index.data(ProjectListModel::NameRole).toString();
    const int nameWidth = qMin(textWidth(name, title), qMax(0, first.right() + 1 - x - pillWidth));
    paintLine(painter, QRect(x, first.top(), nameWidth, first.height()), title, name, text);
    x += nameWidth + itemGap;
    if (priority.isValid()) {
        const QSize size = Pill::sizeFor(priorityText);
        Pill::paint(*painter, QPointF(x, first.center().y() - size.height() / 2.0), priorityText,
                    ProjectColors::priority(Priority(priority.toInt()), option.palette), option.palette);
    }

    // Second line: client and budget type, then the due text (red when overdue).
    const QString lead = index.data(ProjectListModel::LeadRole).toString();
    const QString due = index.data(ProjectListModel::DueRole).toString();
    // The due text reads on from the budget type, one space after it, as the words before it do.
    const int space = textWidth(caption, QStringLiteral(" "));
    const int dueWidth = textWidth(caption, due);
    // The client and budget type give way before the due text. With 200 pixels, a space of 4 and a
    // due text of 80, they get at most 116.
    const int leadWidth = qMin(textWidth(caption, lead), qMax(0, second.width() - space - dueWidth));
    paintLine(painter, QRect(second.left(), second.top(), leadWidth, second.height()), lead, caption,
              secondary);
    // The lead and its space are measured together for an uncut lead. The second value takes over
    // when the lead was shortened, so the due text follows the cut and not the full width: 116 + 4
    // = 120 in the case above.
    const int dueLeft = second.left() + qMin(textWidth(caption, lead + QLatin1Char(' ')), leadWidth + space);
    paintLine(painter, QRect(dueLeft, second.top(), qMax(0, second.right() + 1 - dueLeft), second.height()),
              due, caption,
              index.data(ProjectListModel::OverdueRole).toBool()
                  ? Theme::status(StatusColor::red, option.palette)
                  : secondary);

    // Progress bar and percentage.
    const double progress = index.data(ProjectListModel::ProgressRole).toDouble();
    Theme::paintRounded(*painter, QRectF(laid.bar), barHeight / 2.0, Theme::separator(option.palette));
    // At zero only the grey track is drawn. Above that the width is held within the track, so 0.25
    // fills 22.5 of 90 pixels and 1.2 fills just the 90.
    if (progress > 0) {
        QRectF filled(laid.bar);
        filled.setWidth(filled.width() * qBound(0.0, progress, 1.0));
        Theme::paintRounded(*painter, filled, barHeight / 2.0, Theme::accent());
    }
    QFont percentFont = caption;
    paintLine(painter, laid.percent, index.data(ProjectListModel::PercentRole).toString(), percentFont,
              secondary, Qt::AlignRight);

    const auto status = ProjectStatus(index.data(ProjectListModel::StatusRole).toInt());
    Pill::paint(*painter, laid.pill, index.data(ProjectListModel::StatusTextRole).toString(),
                ProjectColors::status(status, option.palette), option.palette);
    // The painter's state is put back first, so the actions are painted without the render hints
    // set above.
    painter->restore();
    paintActions(painter, option, index);
}

// The taller of the two text lines and the folder button decides the height. With texts of 34 and
// a button of 24, it is 34 + 6 + 8 = 48.
QSize ProjectRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int texts = linesHeight(nameFont(option), captionFont(option), projectRowLineGap);
    return {barWidth + percentWidth,
            qMax(texts, toolButtonSize(option, folderIcon).height()) + 2 * projectRowPadding + 8};
}

namespace {
// A click on the row opens the project; a click on the row's folder button is the button's.
// It lives and goes with the viewport it watches: the list is asked nothing while it is being
// taken down (its viewport's last events come when only a QWidget is left of it).
class RowClicks : public QObject {
public:
    RowClicks(RowListView* list, NavModel& nav) : QObject(list->viewport()), m_list(list), m_nav(nav) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The viewport is this object's parent. Comparing with parent() rather than asking m_list
        // for its viewport keeps the list out of it until a real release arrives.
        if (event->type() == QEvent::MouseButtonRelease && watched == parent()) {
            const auto* release = static_cast<QMouseEvent*>(event);
            const QPoint at = release->position().toPoint();
            const QModelIndex index = m_list->indexAt(at);
            // The index is checked before the action is asked for, so a release below the last row
            // never reaches action() or the model.
            if (release->button() == Qt::LeftButton && index.isValid() &&
                !m_list->action(index, ProjectRowDelegate::folder).rect.contains(at))
                m_nav.navigate(Route::project(index.data(ProjectListModel::IdRole).toUuid()));
        }
        // The event is passed on in every case, because the list and its delegate still need the
        // release for their own handling, such as the folder button.
        return false;
    }

private:
    RowListView* m_list;
    NavModel& m_nav;
};
} // namespace

// References to the store and the navigation are kept by the click handlers, so both must outlive
// the list.
ProjectRowDelegate* ProjectRowDelegate::install(RowListView* list, Store& store, NavModel& nav) {
    // A view doesn't own its item delegate; the list as parent is what deletes it.
    auto* delegate = new ProjectRowDelegate(list);
    list->setItemDelegate(delegate);
    list->viewport()->setCursor(Qt::PointingHandCursor);
    // The action number is ignored because folder is the only action. With the list as context,
    // the connection ends when the list is destroyed.
    connect(delegate, &ProjectRowDelegate::triggered, list, [list, &store](const QModelIndex& index, int) {
        ProjectFolderButton::activate(list, store, index.data(ProjectListModel::IdRole).toUuid());
    });
    list->viewport()->installEventFilter(new RowClicks(list, nav));
    return delegate;
}
