#include "Application.h"

#include <QApplication>
#include <QMainWindow>

int Application::run(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamrel Studio"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tamrel Studio"));
    window.resize(1280, 800);
    window.setMinimumSize(1180, 640);
    window.show();
    return app.exec();
}
