#include "TestSupport.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// Planted faults for the test frame's warning check (tests/support/warning_frame_test.sh runs
// this and reads what each function came to): real painting and layout mistakes, which Qt only
// prints a warning about.
class WarningProbe : public QObject {
    Q_OBJECT
public:
    // A painter ended twice as the class goes: a warning outside every test function.
    ~WarningProbe() override {
        QPainter painter;
        painter.end();
    }

private Q_SLOTS:
    void twoPaintersOnOneImage() {
        QImage image(8, 8, QImage::Format_ARGB32);
        QPainter first(&image);
        QPainter second(&image);
        second.fillRect(image.rect(), Qt::red);
    }
    void secondLayoutOnAWidget() {
        QWidget widget;
        new QVBoxLayout(&widget);
        QHBoxLayout second;
        widget.setLayout(&second);
    }
    void otherWarningsPass() { qWarning("A warning of the program's own"); }
    void expectedWarningPasses() {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^QPainter::begin: ")));
        QImage image(8, 8, QImage::Format_ARGB32);
        QPainter first(&image);
        QPainter second(&image);
    }
    void cleanPaintingPasses() {
        QImage image(8, 8, QImage::Format_ARGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::red);
    }
};

TAMREL_TEST(WarningProbe)

#include "WarningProbe.moc"
