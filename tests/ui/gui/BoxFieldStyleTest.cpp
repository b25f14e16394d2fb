#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "ui/gui/BoxFieldStyle.h"
#include "ui/gui/SegmentedPicker.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace BoxFieldStyleTestFile {

// The columns of `shot` inside `widget` where something darker or lighter than `background`
// is drawn, as runs [first, last] from left to right.
QList<std::pair<int, int>> inkRuns(const QImage& shot, QWidget* root, QWidget* widget,
                                   const QColor& background) {
    const QPoint origin = widget->mapTo(root, QPoint());
    QList<std::pair<int, int>> runs;
    for (int x = 0; x < widget->width(); ++x) {
        bool ink = false;
        // Inside the button's edge, so its outline doesn't count.
        for (int y = 4; y < widget->height() - 4 && !ink; ++y)
            ink = qAbs(Shots::lightness(shot.pixelColor(origin.x() + x, origin.y() + y)) -
                       Shots::lightness(background)) > 60;
        if (!ink)
            continue;
        if (!runs.isEmpty() && runs.last().second == x - 1)
            runs.last().second = x;
        else
            runs.append({x, x});
    }
    return runs;
}

class BoxFieldStyleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    // A destructive action's button reads red in both themes, and gets there without a palette
    // of its own (the style keeps each button face it draws under its palette's key, so one
    // palette per button made would keep a face per button).
    void destructiveTextIsRed_data() { Shots::themeRows(); }
    void destructiveTextIsRed() {
        QFETCH(bool, dark);
        Shots::applyTheme(dark);
        QWidget window;
        window.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&window);
        auto* plain = new QPushButton(QStringLiteral("Email"), &window);
        auto* remove = new QPushButton(QStringLiteral("Remove"), &window);
        remove->setProperty(BoxFieldStyle::destructiveProperty, true);
        row->addWidget(plain);
        row->addWidget(remove);
        window.show();
        VERIFY_EXPOSED(&window);
        const QImage shot = window.grab().toImage();
        const auto redPixels = [&](QWidget* button) {
            const QPoint origin = button->mapTo(&window, QPoint());
            int count = 0;
            for (int y = 0; y < button->height(); ++y)
                for (int x = 0; x < button->width(); ++x) {
                    const QColor c = shot.pixelColor(origin.x() + x, origin.y() + y);
                    count += c.red() > c.green() + 60 && c.red() > c.blue() + 60 ? 1 : 0;
                }
            return count;
        };
        QVERIFY2(redPixels(remove) > 20, qPrintable(QString::number(redPixels(remove))));
        QCOMPARE(redPixels(plain), 0);
        QVERIFY(!remove->testAttribute(Qt::WA_SetPalette));
    }

    // The chosen segment stands out from the others and its title reads on it; tick boxes show
    // their edge and their tick; a text button's menu arrow stands apart from its text. In both
    // themes.
    void marksReadInBothThemes_data() { Shots::themeRows(); }
    void marksReadInBothThemes() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        QWidget window;
        window.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&window);
        auto* picker = new SegmentedPicker({"Classic", "Modern", "Minimal"}, &window);
        picker->setCurrentIndex(1);
        row->addWidget(picker);
        auto* off = new QCheckBox(&window);
        auto* on = new QCheckBox(&window);
        on->setChecked(true);
        row->addWidget(off);
        row->addWidget(on);
        auto* more = new QToolButton(&window);
        more->setText(QStringLiteral("Invoice ticked expenses"));
        more->setPopupMode(QToolButton::InstantPopup);
        more->setMenu(new QMenu(more));
        row->addWidget(more);
        window.resize(700, 60);
        window.show();
        VERIFY_EXPOSED(&window);
        QImage shot;
        Shots::look(&window, QStringLiteral("style-marks") + suffix, dark, QStringLiteral("Classic"), {},
                    &shot);
        const QColor background = window.palette().color(QPalette::Window);

        QAbstractButton* chosen = picker->segments()[1];
        QAbstractButton* other = picker->segments()[0];
        const QPoint inside(4, chosen->height() / 2);
        const QColor chosenFill = Shots::colorAt(shot, &window, chosen, inside);
        const QColor otherFill = Shots::colorAt(shot, &window, other, inside);
        QVERIFY2(qAbs(Shots::lightness(chosenFill) - Shots::lightness(otherFill)) > 40,
                 qPrintable(chosenFill.name() + QStringLiteral(" beside ") + otherFill.name()));
        QVERIFY2(Shots::contrast(shot, &window, chosen, chosenFill) > 120, qPrintable(chosenFill.name()));

        // The tick box's area holds only the box: its edge and its tick stand out.
        QVERIFY2(Shots::contrast(shot, &window, off, background) > 70,
                 qPrintable(QString::number(Shots::contrast(shot, &window, off, background))));
        QVERIFY2(Shots::contrast(shot, &window, on, background) > 70,
                 qPrintable(QString::number(Shots::contrast(shot, &window, on, background))));

        // The text, a gap, then the arrow: two runs of ink apart, the last one arrow-sized.
        const QList<std::pair<int, int>> runs = inkRuns(shot, &window, more, background);
        QVERIFY(runs.size() >= 2);
        const auto arrow = runs.last();
        const auto text = runs[runs.size() - 2];
        QVERIFY2(arrow.second - arrow.first < 12,
                 qPrintable(QStringLiteral("arrow %1 px wide").arg(arrow.second - arrow.first + 1)));
        QVERIFY2(arrow.first - text.second > 3,
                 qPrintable(QStringLiteral("gap %1 px").arg(arrow.first - text.second - 1)));
        QVERIFY(more->width() >= more->fontMetrics().horizontalAdvance(more->text()) + 12);
    }

    // The keyboard on the chosen segment, where Tab brings it, shows: a ring that stands out from
    // the segment's fill, in both themes.
    void theKeyboardShowsOnAChosenSegment_data() { Shots::themeRows(); }
    void theKeyboardShowsOnAChosenSegment() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        QWidget window;
        window.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        auto* picker = new SegmentedPicker({"7 days", "14 days", "30 days"}, &window);
        picker->setCurrentIndex(1);
        row->addWidget(field);
        row->addWidget(picker);
        window.resize(500, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QAbstractButton* chosen = picker->segments()[1];
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        const QImage away = Shots::take(&window, QStringLiteral("segment-keyboard-away") + suffix);
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(chosen->hasFocus());
        const QImage here = Shots::take(&window, QStringLiteral("segment-keyboard-here") + suffix);
        const QPoint origin = chosen->mapTo(&window, QPoint());
        int most = 0;
        for (int y = 0; y < chosen->height(); ++y)
            for (int x = 0; x < chosen->width(); ++x)
                most = qMax(most, qAbs(Shots::lightness(here.pixelColor(origin + QPoint(x, y))) -
                                       Shots::lightness(away.pixelColor(origin + QPoint(x, y)))));
        QVERIFY2(most > 100, qPrintable(QStringLiteral("the ring differs by %1 in lightness").arg(most)));
    }
};

TAMREL_TEST(BoxFieldStyleTest)

} // namespace BoxFieldStyleTestFile
#include "BoxFieldStyleTest.moc"
