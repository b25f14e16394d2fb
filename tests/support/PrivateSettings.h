#pragma once

#include "TestSupport.h"

#include <QSettings>
#include <QTemporaryDir>

// While it lives, QSettings objects made in this process keep their values in a folder of their
// own, so test processes running side by side can't change each other's preferences.
struct PrivateSettings {
    QTemporaryDir dir;
    PrivateSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path()); }
    ~PrivateSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, processSettingsFolder());
    }
};
