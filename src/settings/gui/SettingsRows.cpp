/*
 * Makes form rows that tie a widget to a field of the workspace in both directions. An edit signal
 * writes the new value to the store through the field, and a callback kept in m_shows puts the
 * stored value back into the widget. Callbacks run once when added and then on each refresh;
 * nothing here listens to the store, so the owner has to call refresh after a change. They hold
 * plain widget pointers, so the widgets must live as long as refresh may be called.
 */
#include "settings/gui/SettingsRows.h"

#include "ui/gui/FormField.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/NumberField.h"
#include "ui/gui/Stepper.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

SettingsRows::SettingsRows(Store& store, QObject* parent) : QObject(parent), m_store(store) {}

QLineEdit* SettingsRows::text(FormSection* section, const QString& label,
                              const SettingsEdit::Field<QString>& field, int maxWidth) {
    auto* line = new QLineEdit;
    line->setAccessibleName(label);
    if (maxWidth > 0) {
        line->setMaximumWidth(maxWidth);
        section->addRow(label, leading(line));
    } else {
        section->addRow(label, line);
    }
    // textEdited comes only from the user's typing and not from setText. With textChanged, showing
    // a stored value would write it back.
    connect(line, &QLineEdit::textEdited, this,
            [this, field](const QString& text) { field.write(m_store, text); });
    follow([line, field](const Database& db) {
        const QString stored = field.read(db);
        // Equal text leaves the field alone, so the cursor stays where the user is typing.
        if (line->text() != stored)
            line->setText(stored);
    });
    return line;
}

FormTextEditor* SettingsRows::editor(FormSection* section, const QString& label,
                                     const SettingsEdit::Field<QString>& field, int minHeight) {
    auto* editor = new FormTextEditor;
    // Room for a few more lines than the least height, then the editor scrolls.
    editor->setMinimumHeight(minHeight);
    editor->setMaximumHeight(2 * minHeight);
    section->addRow(label, editor);
    connect(editor, &FormTextEditor::textEdited, this,
            [this, field](const QString& text) { field.write(m_store, text); });
    follow([editor, field](const Database& db) { editor->setText(field.read(db)); });
    return editor;
}

NumberField* SettingsRows::number(FormSection* section, const QString& label,
                                  const SettingsEdit::Field<double>& field) {
    // FormField::number makes the label and the field together, so the finished row is added
    // without a separate label.
    FormField* row = FormField::number(label);
    section->addRow(row);
    NumberField* number = row->numberField();
    connect(number, &NumberField::valueEdited, this,
            [this, field](double value) { field.write(m_store, value); });
    follow([number, field](const Database& db) { number->setValue(field.read(db)); });
    return number;
}

Stepper* SettingsRows::stepper(FormSection* section, const std::function<QString(const Database&)>& label,
                               const SettingsEdit::Field<qint64>& field, SettingSteppers::Bounds bounds) {
    auto* stepper = new Stepper;
    section->addRow(stepper);
    // The value is read from the store at each click, so a step starts from the current number
    // even after an undo or an import. A step that stepped() refuses gives no value, and nothing
    // is written.
    connect(stepper, &Stepper::stepped, this, [this, field, bounds](bool up) {
        if (const std::optional<qint64> next = SettingSteppers::stepped(field.read(m_store.db()), up, bounds))
            field.write(m_store, *next);
    });
    follow([stepper, label, field, bounds](const Database& db) {
        const qint64 value = field.read(db);
        stepper->setText(label(db));
        // Asks the same function as the click does, first down (false), then up (true). A button
        // is therefore enabled exactly when its click would give a value: at the upper bound, up
        // gives none and is disabled.
        stepper->setStepsEnabled(SettingSteppers::stepped(value, false, bounds).has_value(),
                                 SettingSteppers::stepped(value, true, bounds).has_value());
    });
    return stepper;
}

QComboBox* SettingsRows::picker(FormSection* section, const QString& label, const QStringList& choices,
                                const SettingsEdit::Field<int>& field) {
    auto* picker = new QComboBox;
    picker->addItems(choices);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker->setAccessibleName(label);
    section->addRow(label, leading(picker));
    // activated is sent for the user's choice and not for setCurrentIndex, so a refresh writes
    // nothing. It also comes when the current item is picked again, so the write may carry an
    // unchanged index.
    connect(picker, &QComboBox::activated, this, [this, field](int index) { field.write(m_store, index); });
    follow([picker, field](const Database& db) { picker->setCurrentIndex(field.read(db)); });
    return picker;
}

// Walks up the parents, because leading() may put a plain widget between the field and its row.
// Null when the field is in no FormField, so callers must allow for that.
FormField* SettingsRows::rowOf(QWidget* field) {
    QWidget* parent = field->parentWidget();
    while (parent && !qobject_cast<FormField*>(parent))
        parent = parent->parentWidget();
    return qobject_cast<FormField*>(parent);
}

// The stretch takes up the spare width. The layout makes the field a child of the returned widget,
// which has no parent itself until the caller adds it to a row.
QWidget* SettingsRows::leading(QWidget* field) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field);
    row->addStretch(1);
    return content;
}

// The accessible name is set even when no row is found, so the field is named in either case.
void SettingsRows::setLabel(QWidget* field, const QString& label) {
    if (FormField* row = rowOf(field))
        row->label()->setText(label);
    field->setAccessibleName(label);
}

// Callbacks run in the order they were added, and there is no way to take one out again. Since
// `show` runs at once, the widgets it uses must already exist.
void SettingsRows::follow(const std::function<void(const Database&)>& show) {
    m_shows.append(show);
    show(m_store.db());
}

void SettingsRows::refresh() {
    const Database& db = m_store.db();
    // as_const keeps the loop from detaching, and so copying, the shared list.
    for (const auto& show : std::as_const(m_shows))
        show(db);
}
