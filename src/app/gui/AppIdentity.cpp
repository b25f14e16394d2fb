#include "app/gui/AppIdentity.h"

#include <QApplication>

// The resource lives in a static library, so it is registered by hand before first use.
static void initAppIconResource() {
    static const bool done = [] {
        Q_INIT_RESOURCE(appicon);
        return true;
    }();
    Q_UNUSED(done);
}

QIcon AppIdentity::icon() {
    initAppIconResource();
    return QIcon(QStringLiteral(":/app/tamrel-studio.svg"));
}

void AppIdentity::install() {
    // The launcher entry's name, which the icon in the theme and the AppStream component share.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tamrel.TamrelStudio"));
    QApplication::setWindowIcon(icon());
}
