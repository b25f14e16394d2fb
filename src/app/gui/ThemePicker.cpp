/*
 * Keeps a segmented control and the stored theme in step both ways: a chosen segment is written to
 * the shared Appearance, whose change signal sets the selection again.
 */
#include "app/gui/ThemePicker.h"

#include "app/gui/Appearance.h"

namespace {
QStringList themeLabels() {
    QStringList labels;
    for (AppTheme theme : allCases<AppTheme>())
        labels << AppThemes::label(theme);
    return labels;
}
} // namespace

ThemePicker::ThemePicker(QWidget* parent) : SegmentedPicker(themeLabels(), parent) {
    setAccessibleName(QStringLiteral("Theme"));
    connect(this, &SegmentedPicker::chosen, this,
            [](int index) { Appearance::shared().setStored(rawValue(allCases<AppTheme>().value(index))); });
    connect(&Appearance::shared(), &Appearance::changed, this, &ThemePicker::showStored);
    showStored();
}

void ThemePicker::showStored() {
    const std::optional<AppTheme> stored = fromRaw<AppTheme>(Appearance::shared().stored());
    // The enum's number serves as the segment index, so allCases must list the themes in numeric
    // order from 0.
    setCurrentIndex(stored ? int(*stored) : -1);
}
