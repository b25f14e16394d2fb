#pragma once

#include "ui/core/PickerOptions.h"

#include "ui/gui/ElidingComboBox.h"

#include <optional>

class Store;

// A chooser of one record by id, with a "none" entry first. It follows the workspace, keeps a
// selection that isn't among the offered records as an extra last entry, and reports only the
// user's choices. Placed in a form with FormSection::addRow(picker->label(), picker). Its width
// never follows the names it offers: a long name is elided.
class RecordPicker : public ElidingComboBox {
    Q_OBJECT
public:
    QString label() const { return m_label; }
    std::optional<QUuid> selection() const { return m_selection; }
    // A change from outside (the record changed, undo): shown without reporting it.
    void setSelection(const std::optional<QUuid>& id);
    // The entries as offered now.
    const QList<PickerOptions::Option>& options() const { return m_options; }

Q_SIGNALS:
    void selectionEdited(const std::optional<QUuid>& id);

protected:
    RecordPicker(Store& store, const QString& label, const std::optional<QUuid>& selection,
                 const QString& none, QWidget* parent);
    virtual QList<PickerOptions::Option> makeOptions() const = 0;
    // Rebuilds the entries; subclasses call it once they are constructed.
    void refresh();

    Store& m_store;
    QString m_none;

private:
    void chosen(int index);

    QString m_label;
    std::optional<QUuid> m_selection;
    QList<PickerOptions::Option> m_options;
    bool m_refreshing = false;
};
