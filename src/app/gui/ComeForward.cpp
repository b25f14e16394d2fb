#include "app/gui/ComeForward.h"

#include "app/core/RunningCopy.h"
#include "ui/gui/ModalFront.h"

#include <QGuiApplication>
#include <QWidget>

void ComeForward::follow(RunningCopy& copy, QWidget& window) {
    QObject::connect(&copy, &RunningCopy::activationRequested, &window, [&window](const QString& token) {
        // Wayland lets a window take the focus only with a token from the launch that asked.
        if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
        // A sheet open on it comes too, with the keyboard.
        ModalFront::bringForward(&window);
    });
}
