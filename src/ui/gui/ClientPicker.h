#pragma once

#include "ui/gui/RecordPicker.h"

// Chooses a client: "none", then the clients that aren't archived by name; an archived or
// deleted selection shows as an extra entry marked " (archived)" or " (deleted)".
class ClientPicker : public RecordPicker {
    Q_OBJECT
public:
    ClientPicker(Store& store, const QString& label, const std::optional<QUuid>& selection,
                 const QString& none, QWidget* parent = nullptr);

protected:
    QList<PickerOptions::Option> makeOptions() const override;
};
