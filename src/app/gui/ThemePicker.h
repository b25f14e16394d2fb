#pragma once

#include "ui/gui/SegmentedPicker.h"

// "System", "Light" and "Dark" as segments bound to the "appTheme" preference: a choice switches
// the whole application at once, and a change made elsewhere (the View menu, the sidebar) shows
// here. A stored text other than the three chooses no segment.
class ThemePicker : public SegmentedPicker {
    Q_OBJECT
public:
    explicit ThemePicker(QWidget* parent = nullptr);

private:
    void showStored();
};
