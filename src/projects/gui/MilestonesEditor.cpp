/*
 * Edits a project's milestones as a list of small forms that can be ticked, renamed, dated,
 * removed, sorted and dragged into another order. Data runs in a circle: a control writes to the
 * project in the store through ProjectEdit, the store reports a change, and refresh copies the
 * stored values back into the rows. The widgets hold no milestones themselves, only ids, which is
 * how a handler finds its record again. Dragging is handled in one event filter that watches both
 * the row container and the handle of each row.
 */
#include "projects/gui/MilestonesEditor.h"

#include "model/core/DayRules.h"
#include "projects/core/MilestoneRules.h"
#include "projects/core/ProjectEdit.h"
#include "projects/core/ProjectWords.h"
#include "projects/gui/EditableRows.h"
#include "projects/gui/ProjectColors.h"
#include "store/core/Store.h"
#include "ui/gui/AddButtonStyle.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Ui.h"
#include "ui/gui/WideFormStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

MilestonesEditor::MilestonesEditor(Store& store, const QUuid& projectId, QWidget* parent)
    : QWidget(parent), m_store(store), m_projectId(projectId) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new WideFormStyle(this);
    column->addWidget(form);
    m_section = form->addSection(QStringLiteral("Progress is the share of milestones completed: 0%"));
    m_rows = new EditableRows([this](const QUuid& id) { return makeRow(id); });
    m_rows->layout()->setContentsMargins(0, 6, 0, 6);
    m_section->addRow(m_rows);
    // The container takes the drops, not the single rows, so one place works out where the dragged
    // row lands.
    m_rows->setAcceptDrops(true);
    m_rows->installEventFilter(this);
    auto* buttons = new QWidget;
    auto* line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 6, 0, 8);
    auto* add = new QToolButton(buttons);
    add->setText(QStringLiteral("Add milestone"));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setIcon(QIcon(Icons::tinted(QStringLiteral("plus"), 12, Qt::white, devicePixelRatioF())));
    AddButtonStyle::apply(add);
    connect(add, &QToolButton::clicked, this, &MilestonesEditor::addMilestone);
    line->addWidget(add);
    auto* sort = new QPushButton(QStringLiteral("Sort by date"), buttons);
    connect(sort, &QPushButton::clicked, this, &MilestonesEditor::sortByDate);
    line->addWidget(sort);
    line->addStretch(1);
    m_section->addRow(buttons);
    new ShownChanges(store, this, StoreChange::projects, [this](const StoreChange&) { refresh(); });
    refresh();
}

// Serves two kinds of object: m_rows, where a drag arrives, and the row handles, where one starts.
// Whatever isn't used here goes on to the base class.
bool MilestonesEditor::eventFilter(QObject* watched, QEvent* event) {
    static const QString mime = QStringLiteral("application/x-tamrel-milestone");
    if (watched == m_rows) {
        // Enter and move events both derive from QDropEvent, so one cast fits both. Qt delivers a
        // drop only after the drag was accepted, and testing for the private format keeps files or
        // text dragged in from elsewhere from being accepted here.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData()->hasFormat(mime)) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QUuid id = QUuid::fromString(QString::fromLatin1(drop->mimeData()->data(mime)));
            // The position is relative to m_rows, as is the geometry of the rows that dropTarget
            // compares it with.
            const qsizetype target = dropTarget(drop->position().toPoint().y());
            ProjectEdit::edit(m_store, m_projectId, [&](Project& p) {
                p.milestones = MilestoneRules::moved(p.milestones, id, target);
            });
            drop->acceptProposedAction();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    auto* handle = qobject_cast<QWidget*>(watched);
    if (handle && event->type() == QEvent::MouseButtonPress) {
        // Only remembered, not consumed: the press goes on to the handle, and the moves that
        // follow are measured from this point.
        m_pressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
    } else if (handle && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        // Small movements during a click must not start a drag. With a start distance of 10, a
        // move by 6 and 4 pixels begins one and a move by 5 and 4 does not.
        if ((move->buttons() & Qt::LeftButton) &&
            (move->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            auto* data = new QMimeData;
            // The id travels as plain text without braces, which the drop branch reads back with
            // QUuid::fromString.
            data->setData(mime,
                          handle->property("milestone").toUuid().toString(QUuid::WithoutBraces).toLatin1());
            auto* drag = new QDrag(handle);
            drag->setMimeData(data);
            drag->setPixmap(handle->parentWidget()->grab());
            // This call runs until the drag ends, so the drop branch above and the refresh it
            // causes can happen inside it. Don't use the handle or the mouse event after it.
            drag->exec(Qt::MoveAction);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Gives the place to insert at, from 0 to the number of rows, counted with the dragged row still
// in the list. With row centres at 12, 40 and 68, a drop at y 30 gives 1 and a drop at y 80 gives
// 3, the end.
qsizetype MilestonesEditor::dropTarget(int y) const {
    const QList<QUuid>& ids = m_rows->ids();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QWidget* row = m_rows->row(ids[i]);
        if (y < row->geometry().center().y())
            return i;
    }
    return ids.size();
}

// Touches no widgets: the new row appears when the store's change brings on a refresh. The same
// goes for sorting and removing.
void MilestonesEditor::addMilestone() {
    ProjectEdit::edit(m_store, m_projectId,
                      [](Project& p) { p.milestones.append(MilestoneRules::added(p)); });
}

// Sorts once and stores that order. A date edited later does not move its row until this is
// pressed again.
void MilestonesEditor::sortByDate() {
    ProjectEdit::edit(m_store, m_projectId,
                      [](Project& p) { p.milestones = MilestoneRules::sortedByDate(p.milestones); });
}

void MilestonesEditor::refresh() {
    const Project* project = m_store.db().projects.byId(m_projectId);
    if (!project)
        return;
    m_section->setHeader(QStringLiteral("Progress is the share of milestones completed: ") +
                         QString::number(ProjectWords::percent(project->progress())) + QLatin1Char('%'));
    QList<QUuid> ids;
    for (const Milestone& milestone : project->milestones)
        ids.append(milestone.id);
    // Must come before the loop below, which uses row() without a null test: afterwards there is a
    // row for each milestone of the project.
    m_rows->sync(ids);
    for (const Milestone& milestone : project->milestones) {
        QWidget* row = m_rows->row(milestone.id);
        // setChecked does not fire clicked, the signal the row listens to, so filling the box
        // writes nothing back.
        row->findChild<QCheckBox*>()->setChecked(milestone.done);
        // findChild prefers direct children, so this finds the title and not the line edit inside
        // the date field. A second line edit placed directly in the row would make the search
        // ambiguous.
        auto* title = row->findChild<QLineEdit*>();
        // setText moves the cursor to the end, so it is called only for a text that really
        // differs. While the user types, the stored title already matches.
        if (title->text() != milestone.title)
            title->setText(milestone.title);
        QFont font = title->font();
        font.setStrikeOut(milestone.done);
        title->setFont(font);
        auto* date = row->findChild<QDateEdit*>();
        // The due date is stored as a moment but shown as a local day, so days are compared.
        // Unlike the tick and the title, setting a different date from code does fire the signal
        // the row listens to.
        if (date->date() != milestone.dueDate.toLocalTime().date())
            date->setDate(milestone.dueDate.toLocalTime().date());
        // Found by name because the drag handle is a QLabel as well.
        row->findChild<QLabel*>(QStringLiteral("overdue"))
            ->setVisible(!milestone.done && DayRules::isPastDay(milestone.dueDate));
    }
}

// Builds an empty form; refresh puts the values in straight after sync. The handlers capture the
// milestone's id rather than a pointer, as records may move or vanish while the row exists.
QWidget* MilestonesEditor::makeRow(const QUuid& milestoneId) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // Applies a change to the milestone with this id, looked up afresh inside the edit. If the
    // milestone is gone, the loop finds nothing to change.
    const auto editMilestone = [this, milestoneId](auto change) {
        ProjectEdit::edit(m_store, m_projectId, [&](Project& p) {
            for (Milestone& milestone : p.milestones)
                if (milestone.id == milestoneId)
                    change(milestone);
        });
    };
    // The handle that drags the row to another place.
    auto* handle = new QLabel(QStringLiteral("\u2261"), row);
    handle->setObjectName(QStringLiteral("handle"));
    // Read back by the event filter when a drag starts, so the property name has to be the same in
    // both places.
    handle->setProperty("milestone", milestoneId);
    handle->setToolTip(QStringLiteral("Drag to move"));
    handle->setCursor(Qt::OpenHandCursor);
    handle->setForegroundRole(QPalette::PlaceholderText);
    handle->installEventFilter(this);
    line->addWidget(handle);
    auto* check = new QCheckBox(row);
    check->setAccessibleName(QStringLiteral("Done"));
    connect(check, &QCheckBox::clicked, this,
            [editMilestone](bool on) { editMilestone([&](Milestone& m) { m.done = on; }); });
    line->addWidget(check);
    auto* title = new QLineEdit(row);
    title->setPlaceholderText(QStringLiteral("Milestone"));
    title->setAccessibleName(QStringLiteral("Milestone"));
    // textEdited reports typing only, not setText, so a refresh doesn't come back as an edit. Each
    // keystroke is stored at once.
    connect(title, &QLineEdit::textEdited, this,
            [editMilestone](const QString& text) { editMilestone([&](Milestone& m) { m.title = text; }); });
    line->addWidget(title, 1);
    auto* date = new QDateEdit(row);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    date->setFixedWidth(130);
    connect(date, &QDateEdit::userDateChanged, this, [editMilestone](const QDate& day) {
        editMilestone([&](Milestone& m) { m.dueDate = DayRules::onDay(m.dueDate, day); });
    });
    line->addWidget(date);
    auto* overdue = new QLabel(row);
    overdue->setObjectName(QStringLiteral("overdue"));
    overdue->setPixmap(Icons::tinted(QStringLiteral("exclamationmark.circle"), 16, ProjectColors::red(),
                                     devicePixelRatioF()));
    overdue->setToolTip(QStringLiteral("Overdue"));
    line->addWidget(overdue);
    auto* remove = new QToolButton(row);
    remove->setAutoRaise(true);
    remove->setIcon(ProjectColors::symbol(QStringLiteral("minus.circle")));
    remove->setToolTip(QStringLiteral("Remove milestone"));
    Ui::handCursor(remove);
    connect(remove, &QToolButton::clicked, this, [this, milestoneId] {
        ProjectEdit::edit(m_store, m_projectId, [&](Project& p) {
            p.milestones.removeIf([&](const Milestone& m) { return m.id == milestoneId; });
        });
    });
    line->addWidget(remove);
    return row;
}
