/*
 * Supplies the project entries for a picker that can be limited to one client; a changed client id
 * rebuilds them through the base's refresh().
 */
#include "ui/gui/ProjectPicker.h"

ProjectPicker::ProjectPicker(Store& store, const QString& label, const std::optional<QUuid>& selection,
                             const std::optional<QUuid>& clientId, const QString& none, QWidget* parent)
    : RecordPicker(store, label, selection, none, parent), m_clientId(clientId) {
    // Called here since the base constructor can't reach this class's makeOptions().
    refresh();
}

void ProjectPicker::setClientId(const std::optional<QUuid>& clientId) {
    if (clientId == m_clientId)
        return;
    m_clientId = clientId;
    refresh();
}

QList<PickerOptions::Option> ProjectPicker::makeOptions() const {
    return PickerOptions::projects(m_store, selection(), m_clientId, m_none);
}
