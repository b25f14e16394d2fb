#include "ui/gui/SegmentKeys.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

void SegmentKeys::follow(QButtonGroup* group) {
    auto* keys = group->findChild<SegmentKeys*>(QString(), Qt::FindDirectChildrenOnly);
    if (!keys)
        keys = new SegmentKeys(group);
    // Installed again on a segment seen before, a filter still runs once.
    for (QAbstractButton* segment : group->buttons())
        segment->installEventFilter(keys);
    keys->refresh();
}

SegmentKeys::SegmentKeys(QButtonGroup* group) : QObject(group), m_group(group) {
    // A choice shown from outside (an undo, another screen's edit) moves the stop with it.
    connect(group, &QButtonGroup::idToggled, this, &SegmentKeys::refresh);
}

QList<QAbstractButton*> SegmentKeys::reachable() const {
    QList<QAbstractButton*> segments = m_group->buttons();
    segments.removeIf([](const QAbstractButton* s) { return !s->isEnabled() || s->isHidden(); });
    return segments;
}

QAbstractButton* SegmentKeys::tabStop() const {
    const QList<QAbstractButton*> segments = reachable();
    for (QAbstractButton* segment : segments)
        if (segment->hasFocus())
            return segment;
    for (QAbstractButton* segment : segments)
        if (segment->isChecked())
            return segment;
    return segments.value(0, nullptr);
}

void SegmentKeys::refresh() {
    QAbstractButton* stop = tabStop();
    if (stop) {
        stop->setFocusPolicy(Qt::TabFocus);
        // In the place of the one before it, so Tab reaches the row where it stands even after a
        // sheet ordered its chain round the old stop. Qt orders only widgets that take the focus.
        if (m_stop && m_stop != stop && m_stop->window() == stop->window())
            QWidget::setTabOrder(m_stop, stop);
    }
    for (QAbstractButton* segment : m_group->buttons())
        if (segment != stop)
            segment->setFocusPolicy(Qt::NoFocus);
    m_stop = stop;
}

bool SegmentKeys::eventFilter(QObject* watched, QEvent* event) {
    auto* segment = qobject_cast<QAbstractButton*>(watched);
    if (!segment || !m_group->buttons().contains(segment))
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        refresh();
        return false;
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        const int forward = segment->isRightToLeft() ? -1 : 1;
        switch (key->key()) {
        case Qt::Key_Left:
            step(segment, -forward);
            return true;
        case Qt::Key_Right:
            step(segment, forward);
            return true;
        case Qt::Key_Up:
            step(segment, -1);
            return true;
        case Qt::Key_Down:
            step(segment, 1);
            return true;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

void SegmentKeys::step(QAbstractButton* from, int by) {
    const QList<QAbstractButton*> segments = reachable();
    const qsizetype at = segments.indexOf(from);
    // The ends stay put, as a radio group's do.
    if (at < 0 || at + by < 0 || at + by >= segments.size())
        return;
    const QPointer<QAbstractButton> next = segments.at(at + by);
    if (from->isChecked())
        next->click();
    // The click may have rebuilt the row.
    if (next)
        next->setFocus(by < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}
