/*
 * Supplies a record picker with its client entries.
 */
#include "ui/gui/ClientPicker.h"

ClientPicker::ClientPicker(Store& store, const QString& label, const std::optional<QUuid>& selection,
                           const QString& none, QWidget* parent)
    : RecordPicker(store, label, selection, none, parent) {
    // Runs here because a base constructor can't reach this class's makeOptions() override.
    refresh();
}

QList<PickerOptions::Option> ClientPicker::makeOptions() const {
    return PickerOptions::clients(m_store, selection(), m_none);
}
