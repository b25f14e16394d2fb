#pragma once

#include "settings/core/SettingSteppers.h"
#include "settings/core/SettingsEdit.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class FormField;
class FormSection;
class FormTextEditor;
class NumberField;
class QComboBox;
class QLineEdit;
class Stepper;

// The rows of the settings forms. Each shows one field of the workspace and writes it back
// through the store as the user edits it, one change per edit; refresh() shows the workspace
// again (after undo, an import, another row's edit) without writing anything.
class SettingsRows : public QObject {
    Q_OBJECT
public:
    explicit SettingsRows(Store& store, QObject* parent = nullptr);

    Store& store() const { return m_store; }

    // A one-line text row whose field has the row's title and no placeholder; a `maxWidth` above 0
    // keeps the field that narrow, at the row's leading edge.
    QLineEdit* text(FormSection* section, const QString& label, const SettingsEdit::Field<QString>& field,
                    int maxWidth = 0);
    // A multi-line editor row at least `minHeight` pixels high.
    FormTextEditor* editor(FormSection* section, const QString& label,
                           const SettingsEdit::Field<QString>& field, int minHeight);
    // A decimal number row, with no placeholder.
    NumberField* number(FormSection* section, const QString& label, const SettingsEdit::Field<double>& field);
    // A stepper row whose label, made from the workspace, shows the value; steps stop at `bounds`.
    Stepper* stepper(FormSection* section, const std::function<QString(const Database&)>& label,
                     const SettingsEdit::Field<qint64>& field, SettingSteppers::Bounds bounds);
    // A picker row of `choices`; the field is the index of the chosen one, -1 showing none.
    QComboBox* picker(FormSection* section, const QString& label, const QStringList& choices,
                      const SettingsEdit::Field<int>& field);

    // The labelled row holding `field`, and a new label for it (which also names the field).
    static FormField* rowOf(QWidget* field);
    static void setLabel(QWidget* field, const QString& label);
    // `field` at its own width at the leading edge of a row's content.
    static QWidget* leading(QWidget* field);

    // Runs `show` with the workspace now and on every refresh.
    void follow(const std::function<void(const Database&)>& show);
    void refresh();

private:
    Store& m_store;
    QList<std::function<void(const Database&)>> m_shows;
};

// A stored case of a settings record as the index of its picker, in case order.
template <class Record, class Case>
SettingsEdit::Field<int> caseIndex(Record Database::*record, Case Record::*member) {
    const SettingsEdit::Field<Case> field = SettingsEdit::field(record, member);
    return {[field](const Database& db) { return int(field.read(db)); },
            [field](Store& store, int index) { return field.write(store, Case(index)); }};
}
