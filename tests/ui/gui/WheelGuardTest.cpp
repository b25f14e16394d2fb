/*
 * Checks who gets a turn of the mouse wheel on a scrolling page: a date, combo box or spin box
 * changes its value only while it has the focus, and otherwise the page scrolls. Each row builds a
 * page, focuses either the field under test or a neutral line edit, and sends one wheel step over
 * the field. It then compares all three values, joined in one string, and whether the scroll bar
 * moved.
 */
#include "TestSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace WheelGuardTestFile {

// A tall page in a scroll area with a date, a combo box and a spin box at its top.
struct Page {
    // Owns the rest: setWidget hands it the content widget, whose layout makes the fields its
    // children, so the plain pointers last as long as the area.
    QScrollArea area;
    QDateEdit* date;
    QComboBox* combo;
    QSpinBox* spin;
    QLineEdit* other;

    Page() {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        date = new QDateEdit(QDate(2026, 3, 12));
        combo = new QComboBox;
        combo->addItems({"One", "Two", "Three"});
        spin = new QSpinBox;
        spin->setValue(5);
        other = new QLineEdit;
        for (QWidget* field : QList<QWidget*>{date, combo, spin, other})
            column->addWidget(field);
        // Makes the content far taller than the 300-pixel area; without it the scroll bar would
        // have no range to move in.
        column->addSpacing(3000);
        area.setWidget(content);
        area.resize(400, 300);
        area.show();
    }
    QString values() const {
        return date->date().toString(Qt::ISODate) + u' ' + combo->currentText() + u' ' +
               QString::number(spin->value());
    }
};

// Wheels down once over the widget's middle, as the pointer would.
void wheelOver(QWidget* field) {
    const QPoint middle = field->rect().center();
    // A field may have a child widget at its middle, such as the line edit of a spin box. The
    // pointer would hit that child, so the event goes there with its position converted.
    QWidget* under = field->childAt(middle);
    QWidget* target = under ? under : field;
    const QPointF local = target->mapFrom(field, middle);
    // An angle of -120 is one ordinary wheel notch downwards.
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // As from the window system: only such a wheel goes on to the parent when not taken.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
}

class WheelGuardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyAFocusedFieldTakesTheWheel_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("scrolled");
        const QString asStored = QStringLiteral("2026-03-12 One 5");
        QTest::newRow("date, not focused") << 0 << false << asStored << true;
        QTest::newRow("combo box, not focused") << 1 << false << asStored << true;
        QTest::newRow("spin box, not focused") << 2 << false << asStored << true;
        // One notch down takes a day off the date, moves the combo box to its next item and lowers
        // the spin box from 5 to 4. The page must then stay put.
        QTest::newRow("date, focused") << 0 << true << "2026-03-11 One 5" << false;
        QTest::newRow("combo box, focused") << 1 << true << "2026-03-12 Two 5" << false;
        QTest::newRow("spin box, focused") << 2 << true << "2026-03-12 One 4" << false;
    }
    void onlyAFocusedFieldTakesTheWheel() {
        QFETCH(int, field);
        QFETCH(bool, focused);
        QFETCH(QString, values);
        QFETCH(bool, scrolled);
        Page page;
        VERIFY_EXPOSED(&page.area);
        const QList<QWidget*> fields{page.date, page.combo, page.spin};
        QWidget* target = fields[field];
        if (focused) {
            target->setFocus();
            TRY_VERIFY(target->hasFocus());
        } else {
            // Focus is placed elsewhere on purpose, as showing the window may have given it to one
            // of the fields.
            page.other->setFocus();
        }
        wheelOver(target);
        QCOMPARE(page.values(), values);
        QCOMPARE(page.area.verticalScrollBar()->value() > 0, scrolled);
    }
};

TAMREL_TEST(WheelGuardTest)

} // namespace WheelGuardTestFile
#include "WheelGuardTest.moc"
