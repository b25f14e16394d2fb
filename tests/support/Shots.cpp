/*
 * Turns widgets into pictures and checks both the pixels and the widgets' own measurements for
 * what a person could read. look() ties the parts together: it settles the layouts, grabs and
 * saves the picture, samples the background, collects texts that don't fit, and measures how far
 * the heading stands out. showAndLook() first puts the widget on screen. Positions are worked out
 * in logical pixels and scaled by the picture's device pixel ratio before a pixel is read.
 */
#include "Shots.h"

#include "app/gui/Themes.h"
#include "ui/gui/FitLabel.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace {
// A layout redone through posted events takes a turn of the event loop for each level of widgets,
// so a text changed just before a look (a keyring's answer) would be measured at its old size.
void layOutNow(QWidget* root) {
    // Activating one layout can resize children whose own layouts then need another go, so passes
    // repeat until one changes nothing. The cap of 16 ends the loop even if layouts keep
    // invalidating each other.
    for (int pass = 0; pass < 16; ++pass) {
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        bool redone = false;
        for (QWidget* widget : widgets)
            if (widget->layout() && widget->layout()->activate())
                redone = true;
        if (!redone)
            return;
    }
}

// Scales the widget's rectangle to the picture's pixels: at ratio 2, a 30x20 widget at (10, 5)
// becomes 60x40 at (20, 10). Clipping to the picture keeps callers from reading pixels outside it.
QRect areaIn(const QImage& shot, QWidget* root, QWidget* widget) {
    const double ratio = shot.devicePixelRatio();
    const QRect logical(widget->mapTo(root, QPoint(0, 0)), widget->size());
    const QRect device(QPoint(int(logical.left() * ratio), int(logical.top() * ratio)),
                       QSize(int(logical.width() * ratio), int(logical.height() * ratio)));
    return device.intersected(shot.rect());
}

// Gives the first reason found why the widget's text isn't shown whole, or an empty string when it
// fits. The right edge is tested first, for every kind of widget.
QString why(QWidget* widget, QWidget* root) {
    const int right = widget->mapTo(root, QPoint(widget->width(), 0)).x();
    if (right > root->width())
        return QStringLiteral("runs %1 px past the right edge").arg(right - root->width());
    // A FitLabel is judged by its own fitting result and returns here, so the plain label rules
    // below never apply to it.
    if (auto* fit = qobject_cast<FitLabel*>(widget)) {
        if (fit->fitted(fit->width()).cut)
            return QStringLiteral("cut at %1 px").arg(fit->width());
        if (fit->hasHeightForWidth() && fit->heightForWidth(fit->width()) > fit->height())
            return QStringLiteral("needs %1 px of height, has %2")
                .arg(fit->heightForWidth(fit->width()))
                .arg(fit->height());
        return {};
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Wrapped text grows downwards, so its height decides; unwrapped text is compared by its
        // advance with the width inside the label's margins.
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                return QStringLiteral("needs %1 px of height, has %2")
                    .arg(label->heightForWidth(label->width()))
                    .arg(label->height());
        } else if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width()) {
            return QStringLiteral("needs %1 px of width, has %2")
                .arg(label->fontMetrics().horizontalAdvance(label->text()))
                .arg(label->contentsRect().width());
        }
        return {};
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        if (button->sizeHint().width() > button->width())
            return QStringLiteral("needs %1 px of width, has %2")
                .arg(button->sizeHint().width())
                .arg(button->width());
    }
    return {};
}

// Widgets of other kinds give an empty string, which the searches below take as having no text.
QString textOf(QWidget* widget) {
    if (auto* fit = qobject_cast<FitLabel*>(widget))
        return fit->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return {};
}
} // namespace

QString Shots::folder() {
    const QString chosen = qEnvironmentVariable("TAMREL_SHOTS_DIR");
    if (!chosen.isEmpty()) {
        QDir().mkpath(chosen);
        return chosen;
    }
    // Static, so every picture of the run shares one folder, which stays until the process ends.
    static QTemporaryDir own;
    return own.path();
}

QImage Shots::take(QWidget* widget, const QString& name) {
    const QImage shot = widget->grab().toImage();
    if (!shot.isNull())
        shot.save(QDir(folder()).filePath(name + QStringLiteral(".png")));
    return shot;
}

int Shots::lightness(const QColor& color) {
    return color.toHsl().lightness();
}

// `point` is in the widget's own logical coordinates and must fall inside the picture, as nothing
// clips it here.
QColor Shots::colorAt(const QImage& shot, QWidget* root, QWidget* widget, const QPoint& point) {
    const double ratio = shot.devicePixelRatio();
    const QPoint at = widget->mapTo(root, point);
    return shot.pixelColor(int(at.x() * ratio), int(at.y() * ratio));
}

// One pixel is enough to set the result: on a background of lightness 30, a single pixel of 230
// gives 200. A widget wholly outside the picture has an empty area and gives 0.
int Shots::contrast(const QImage& shot, QWidget* root, QWidget* widget, const QColor& background) {
    const QRect area = areaIn(shot, root, widget);
    const int base = lightness(background);
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            most = qMax(most, qAbs(lightness(shot.pixelColor(x, y)) - base));
    return most;
}

// The checks return from this function only, so a caller goes on after a failure unless it asks Qt
// Test whether the test has failed.
void Shots::look(QWidget* widget, const QString& name, bool dark, const QString& heading,
                 const QStringList& mayBeCut, QImage* shot) {
    layOutNow(widget);
    const QImage taken = take(widget, name);
    // Handed over before the checks, so the caller has the picture even when one of them fails.
    if (shot)
        *shot = taken;
    QVERIFY(!taken.isNull());
    QCOMPARE(taken.size(), widget->size() * widget->devicePixelRatioF());
    // Four logical pixels in from the bottom-right corner; the widget must show plain background
    // there, since both the theme and the contrast checks rest on this colour.
    const QColor background = colorAt(taken, widget, widget, {widget->width() - 4, widget->height() - 4});
    // The limits leave a gap: a background of lightness 70 to 200 passes for neither theme.
    if (dark)
        QVERIFY2(lightness(background) < 70, qPrintable(name + QStringLiteral(": ") + background.name()));
    else
        QVERIFY2(lightness(background) > 200, qPrintable(name + QStringLiteral(": ") + background.name()));
    QStringList unreadable = textsNotShownWhole(widget);
    // The text must match up to the colon: "Total" excuses "Total: cut at 80 px" but not "Total
    // hours: cut at 80 px".
    unreadable.removeIf([&](const QString& found) {
        return std::any_of(mayBeCut.begin(), mayBeCut.end(), [&](const QString& text) {
            return found.startsWith(text + QStringLiteral(": "));
        });
    });
    QVERIFY2(unreadable.isEmpty(),
             qPrintable(name + QStringLiteral(": ") + unreadable.join(QStringLiteral("; "))));
    QWidget* title = findText(widget, heading);
    QVERIFY2(title, qPrintable(name + QStringLiteral(": no ") + heading));
    QVERIFY2(contrast(taken, widget, title, background) > 150,
             qPrintable(name + QStringLiteral(": ") + heading));
}

void Shots::showAndLook(QWidget* widget, const QSize& size, const QString& name, bool dark,
                        const QString& heading, const QStringList& mayBeCut, QImage* shot) {
    widget->resize(size);
    widget->show();
    // Returns from here when the window never appears, so no picture is taken of it.
    VERIFY_EXPOSED(widget);
    // Handles events already queued by showing the window before its layout is measured.
    QCoreApplication::processEvents();
    look(widget, name, dark, heading, mayBeCut, shot);
}

// Gives the first match among the descendants; `root` itself is not searched. Visibility is judged
// relative to `root`, so this also works while `root` is not shown.
QWidget* Shots::findText(QWidget* root, const QString& text) {
    for (QWidget* widget : root->findChildren<QWidget*>())
        if (widget->isVisibleTo(root) && textOf(widget) == text)
            return widget;
    return nullptr;
}

QStringList Shots::textsNotShownWhole(QWidget* root) {
    layOutNow(root);
    QStringList found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root) || textOf(widget).isEmpty())
            continue;
        if (const QString reason = why(widget, root); !reason.isEmpty())
            found << textOf(widget) + QStringLiteral(": ") + reason;
    }
    return found;
}

// `visible` must be an ancestor of the widgets under `root`, as mapTo() requires. Layouts are not
// settled here, so the caller does that first.
QStringList Shots::cutAtRightEdge(QWidget* root, QWidget* visible) {
    QStringList cut;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // Input fields count even though textOf() gives nothing for them; they are reported by
        // accessible name instead.
        const bool field = qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                           qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
        if (!widget->isVisibleTo(root) || (!field && textOf(widget).isEmpty()))
            continue;
        const int right = widget->mapTo(visible, QPoint(widget->width(), 0)).x();
        // One pixel of overhang is tolerated: in a 300 px viewport, a right edge at 301 passes and
        // one at 302 is listed as 2 px past.
        if (right > visible->width() + 1)
            cut << (textOf(widget).isEmpty() ? widget->accessibleName() : textOf(widget)) +
                       QStringLiteral(" (%1 px past)").arg(right - visible->width());
    }
    return cut;
}

void Shots::themeRows() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

QString Shots::applyTheme(bool dark) {
    Themes::apply(dark ? AppTheme::dark : AppTheme::light);
    return dark ? QStringLiteral("-dark") : QStringLiteral("-light");
}
