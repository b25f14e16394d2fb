/*
 * Builds a row of checkable buttons whose group ids are their positions in `labels`, and keeps at
 * most one checked by setting every button anew on each click or outside choice. The checked state
 * of the buttons is the only record of the choice.
 */
#include "ui/gui/SegmentedPicker.h"

#include "ui/gui/SegmentKeys.h"
#include "ui/gui/Ui.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

SegmentedPicker::SegmentedPicker(const QStringList& labels, QWidget* parent) : QWidget(parent) {
    m_group = new QButtonGroup(this);
    // Exclusive by hand, so that no segment at all can be shown chosen.
    m_group->setExclusive(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* segment = new QToolButton(this);
        segment->setText(labels[i]);
        segment->setCheckable(true);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        Ui::handCursor(segment);
        m_group->addButton(segment, i);
        row->addWidget(segment);
    }
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SegmentKeys::follow(m_group);
    // A click has already toggled its segment by now: one on the chosen segment has just unchecked
    // it, and setCurrentIndex checks it again before `chosen` goes out. setChecked raises no
    // idClicked, so this doesn't loop.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        setCurrentIndex(index);
        Q_EMIT chosen(index);
    });
}

int SegmentedPicker::currentIndex() const {
    for (QAbstractButton* segment : m_group->buttons())
        if (segment->isChecked())
            return m_group->id(segment);
    return -1;
}

void SegmentedPicker::setCurrentIndex(int index) {
    // An index no segment has, such as -1, leaves none chosen.
    for (QAbstractButton* segment : m_group->buttons())
        segment->setChecked(m_group->id(segment) == index);
}

QList<QAbstractButton*> SegmentedPicker::segments() const {
    return m_group->buttons();
}
