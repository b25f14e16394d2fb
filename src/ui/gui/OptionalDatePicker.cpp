/*
 * Edits an optional date through a checkbox and a date editor, with a label in the editor's place
 * while there is no date. The stored optional date decides what shows: the user's changes update
 * it first and are then reported through dateEdited, while setDate only stores and redraws. Both
 * paths redraw through showDate, whose flag keeps the controls' own signals from being taken for
 * edits.
 */
#include "ui/gui/OptionalDatePicker.h"

#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/Theme.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

OptionalDatePicker::OptionalDatePicker(const QString& label, const std::optional<QDateTime>& date,
                                       const QString& noneLabel, QWidget* parent)
    : QWidget(parent), m_label(label), m_date(date) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_toggle = new QCheckBox(this);
    m_toggle->setAccessibleName(label);
    row->addWidget(m_toggle);
    m_none = new FitLabel(noneLabel, this);
    m_none->setColorRole(&Theme::secondary);
    m_none->setMaxLines(1);
    row->addWidget(m_none, 1);
    m_dateEdit = new QDateEdit(this);
    m_dateEdit->setCalendarPopup(true);
    // As every other date on screen reads: "16 Jan 2027".
    m_dateEdit->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    m_dateEdit->setAccessibleName(label);
    row->addWidget(m_dateEdit);
    row->addStretch(1);
    connect(m_toggle, &QCheckBox::toggled, this, &OptionalDatePicker::toggled);
    connect(m_dateEdit, &QDateEdit::dateChanged, this, &OptionalDatePicker::dayEdited);
    showDate();
}

void OptionalDatePicker::setDate(const std::optional<QDateTime>& date) {
    m_date = date;
    showDate();
}

void OptionalDatePicker::showDate() {
    // setChecked and setDate emit their signals before they return, so the flag must span both;
    // without it a change from outside would come back as a user's edit.
    m_showing = true;
    m_toggle->setChecked(m_date.has_value());
    m_none->setVisible(!m_date);
    m_dateEdit->setVisible(m_date.has_value());
    // With no date the hidden editor is set to today, in local time.
    m_dateEdit->setDate((m_date ? *m_date : Clock::now()).toLocalTime().date());
    m_showing = false;
}

void OptionalDatePicker::toggled(bool on) {
    if (m_showing || on == m_date.has_value())
        return;
    // Turning the switch off forgets the date, so turning it on again starts from now.
    m_date = on ? std::optional<QDateTime>(Clock::now()) : std::nullopt;
    showDate();
    Q_EMIT dateEdited(m_date);
}

void OptionalDatePicker::dayEdited(const QDate& day) {
    if (m_showing || !m_date || !day.isValid())
        return;
    // The picked day at the time of day the date had.
    if (m_date->toLocalTime().date() == day)
        return;
    // Only the day moves: 16 Jan 14:30 with the 20th picked is meant to give 20 Jan 14:30. An
    // invalid result leaves the stored date alone and reports nothing.
    const QDateTime moved = DayRules::onDay(*m_date, day);
    if (!moved.isValid())
        return;
    m_date = moved;
    Q_EMIT dateEdited(m_date);
}
