/*
 * Joins a label from FormRowStyle and the caller's field into one form row, with the title
 * doubling as the field's accessible name if it has none.
 */
#include "ui/gui/FormField.h"

#include "ui/gui/FormRowStyle.h"
#include "ui/gui/NumberField.h"

#include <QLabel>
#include <QLineEdit>

FormField::FormField(const QString& title, QWidget* field, QWidget* parent)
    : QWidget(parent), m_field(field) {
    m_label = FormRowStyle::label(title, this);
    m_label->setBuddy(field);
    if (field->accessibleName().isEmpty())
        field->setAccessibleName(title);
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FormRowStyle::layout(this, m_label, field);
}

FormField* FormField::number(const QString& title, const QString& prompt, QWidget* parent) {
    return new FormField(title, new NumberField(title, prompt), parent);
}

QString FormField::title() const {
    return m_label->text();
}

// Null when the row holds another kind of field.
NumberField* FormField::numberField() const {
    return qobject_cast<NumberField*>(m_field);
}
