#pragma once

#include "model/core/Settings.h"
#include "ui/gui/SegmentedPicker.h"

// The look of a quote or an invoice as segments: "Classic", "Modern", "Minimal", "Bold".
class TemplatePicker : public SegmentedPicker {
    Q_OBJECT
public:
    explicit TemplatePicker(InvoiceTemplate selected, QWidget* parent = nullptr);

    // A change from outside: shown without reporting it.
    void setTemplate(InvoiceTemplate look);

Q_SIGNALS:
    // The user picked another look than the one shown; a click on the shown one changes nothing.
    void templateChosen(InvoiceTemplate look);

private:
    InvoiceTemplate m_look;
};
