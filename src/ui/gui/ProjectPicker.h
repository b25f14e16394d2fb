#pragma once

#include "ui/gui/RecordPicker.h"

// Chooses a project: "none", then the projects by name, only one client's when `clientId` is
// set; a selection of another client or a deleted project shows as an extra entry.
class ProjectPicker : public RecordPicker {
    Q_OBJECT
public:
    ProjectPicker(Store& store, const QString& label, const std::optional<QUuid>& selection,
                  const std::optional<QUuid>& clientId, const QString& none, QWidget* parent = nullptr);

    std::optional<QUuid> clientId() const { return m_clientId; }
    // Narrows the entries; the selection stays as it is.
    void setClientId(const std::optional<QUuid>& clientId);

protected:
    QList<PickerOptions::Option> makeOptions() const override;

private:
    std::optional<QUuid> m_clientId;
};
