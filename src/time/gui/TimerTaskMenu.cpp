/*
 * Shows a tool button whose popup menu lists the tasks TimerDraftRules offers for the current
 * project. The list is read from the store before each opening, so a project set in between takes
 * effect at the next one. Choosing an entry emits picked with the copy of the task made when the
 * menu was filled, and nothing here writes to the store.
 */
#include "time/gui/TimerTaskMenu.h"

#include "store/core/Store.h"
#include "time/core/TimerDraft.h"
#include "ui/gui/Icons.h"

#include <QEvent>
#include <QMenu>

TimerTaskMenu::TimerTaskMenu(Store& store, const QUuid& projectId, QWidget* parent)
    : QToolButton(parent), m_store(store), m_projectId(projectId) {
    setText(QStringLiteral("Tasks"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setToolTip(QStringLiteral("Pick one of this project's tasks, or type your own description"));
    setPopupMode(QToolButton::InstantPopup);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* items = new QMenu(this);
    setMenu(items);
    connect(items, &QMenu::aboutToShow, this, &TimerTaskMenu::rebuild);
    applyIcon();
    rebuild();
}

void TimerTaskMenu::rebuild() {
    QMenu* items = menu();
    // Clearing also deletes the old actions, which the menu owns, together with the tasks they
    // captured.
    items->clear();
    const QList<TaskItem> offered = TimerDraftRules::offeredTasks(m_store.db(), m_projectId);
    if (offered.isEmpty()) {
        items->addAction(QStringLiteral("No open tasks on this project"))->setEnabled(false);
        return;
    }
    for (const TaskItem& task : offered)
        // A title is the user's text: "&" is not a mnemonic.
        items->addAction(QString(task.title).replace(QLatin1Char('&'), QStringLiteral("&&")), this, [this, task] { Q_EMIT picked(task); });
}

void TimerTaskMenu::changeEvent(QEvent* event) {
    // The icon is tinted once with the button text colour, so a palette change needs a new one.
    if (event->type() == QEvent::PaletteChange)
        applyIcon();
    QToolButton::changeEvent(event);
}

void TimerTaskMenu::applyIcon() {
    setIcon(QIcon(Icons::tinted(QStringLiteral("checklist"), 16, palette().color(QPalette::ButtonText),
                                devicePixelRatioF())));
}
