/*
 * Shows day counts as a row of checkable buttons and keeps them in step with a start and an end
 * date. The dates are the state: the checked button is worked out from them by showSelection()
 * after every change. A click moves the end date and emits toEdited, while the setters only update
 * what is shown.
 */
#include "ui/gui/DaysPicker.h"

#include "ui/core/DaysSegments.h"
#include "ui/gui/SegmentKeys.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

DaysPicker::DaysPicker(const QString& label, const QList<int>& choices, const QDateTime& from,
                       const QDateTime& to, QWidget* parent)
    : QWidget(parent), m_label(label), m_options(DaysSegments::options(choices)), m_from(from), m_to(to) {
    setAccessibleName(label);
    m_group = new QButtonGroup(this);
    // Exclusive by hand: a span matching no option selects no segment.
    m_group->setExclusive(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // idClicked comes from clicks and not from setChecked(), so showSelection() can't set off
    // chosen().
    connect(m_group, &QButtonGroup::idClicked, this, &DaysPicker::chosen);
    // The segments sit at their natural size at the row's leading edge.
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    build();
}

int DaysPicker::days(const QDateTime& from, const QDateTime& to) {
    return DaysSegments::days(from, to);
}

void DaysPicker::build() {
    // buttons() returns a list of its own, so removing from the group doesn't disturb the loop.
    for (QAbstractButton* button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (int n : std::as_const(m_options)) {
        auto* segment = new QToolButton(this);
        segment->setText(DaysSegments::label(n));
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The day count doubles as the button's id, which is how a click reaches chosen() as a
        // number of days.
        m_group->addButton(segment, n);
        // The last item is the stretch, so each segment goes just before it: the first at index 0,
        // the next at 1, in the order of the options.
        row->insertWidget(row->count() - 1, segment);
    }
    SegmentKeys::follow(m_group);
    showSelection();
}

QList<QAbstractButton*> DaysPicker::segments() const {
    return m_group->buttons();
}

int DaysPicker::selectedDays() const {
    for (QAbstractButton* button : m_group->buttons())
        if (button->isChecked())
            return m_group->id(button);
    return -1;
}

void DaysPicker::setFrom(const QDateTime& from) {
    m_from = from;
    showSelection();
}

void DaysPicker::setTo(const QDateTime& to) {
    m_to = to;
    showSelection();
}

void DaysPicker::setChoices(const QList<int>& choices) {
    const QList<int> options = DaysSegments::options(choices);
    // Compares the processed options, not the raw choices, so the buttons are rebuilt only when
    // the row would differ.
    if (options == m_options)
        return;
    m_options = options;
    build();
}

void DaysPicker::showSelection() {
    const auto selected = DaysSegments::selected(m_options, m_from, m_to);
    // An empty result unchecks every segment, which an exclusive group would not allow.
    for (QAbstractButton* button : m_group->buttons())
        button->setChecked(selected && m_group->id(button) == *selected);
}

void DaysPicker::chosen(int days) {
    m_to = DaysSegments::endDate(m_from, days);
    // The click has already toggled the button, and clicking the selected segment unchecks it;
    // this restores the state that the dates call for.
    showSelection();
    Q_EMIT toEdited(m_to);
}
