#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

// Pictures of screens for a person to look at, and what a person would see in them.
namespace Shots {

// A data function's rows for both themes: a "dark" column, rows "light" and "dark".
void themeRows();
// Applies the row's theme; gives "-dark" or "-light" for the pictures' names.
QString applyTheme(bool dark);

// Where pictures go: TAMREL_SHOTS_DIR when set, else a temporary folder of this test run.
QString folder();

// Grabs `widget` as it is shown and saves it as "<name>.png" in folder().
QImage take(QWidget* widget, const QString& name);

// The lightness of a colour, 0 (black) to 255 (white).
int lightness(const QColor& color);

// The colour at `point` of `widget` in `shot`, a picture of `root` holding it.
QColor colorAt(const QImage& shot, QWidget* root, QWidget* widget, const QPoint& point);

// The largest difference in lightness from `background` inside `widget`'s area of `shot`:
// how well whatever is drawn there stands out.
int contrast(const QImage& shot, QWidget* root, QWidget* widget, const QColor& background);

// The visible label or button under `root` showing `text`, or null.
QWidget* findText(QWidget* root, const QString& text);

// The texts under `root` a person can't read whole: cut with an ellipsis, squeezed below the
// height of their lines, narrower than their words, or running past `root`'s right edge. Each
// as "text: why".
QStringList textsNotShownWhole(QWidget* root);

// The fields and texts under `root` that run past the right edge of `visible` (a scroll area's
// viewport, say): cut there, a person can't read them. Each as its text or accessible name.
QStringList cutAtRightEdge(QWidget* root, QWidget* visible);

// Saves a picture of `widget` as `name` and checks what a person sees in it: the theme's shade
// (`dark` or light) in its bottom-right corner, every text whole but those meant to be cut
// (`mayBeCut`), and `heading` standing out from that background. The picture goes to `shot`
// when given, for more checks.
void look(QWidget* widget, const QString& name, bool dark, const QString& heading,
          const QStringList& mayBeCut = {}, QImage* shot = nullptr);

// Shows `widget` at `size`, waits until it is on screen and laid out, then looks at it as above.
void showAndLook(QWidget* widget, const QSize& size, const QString& name, bool dark, const QString& heading,
                 const QStringList& mayBeCut = {}, QImage* shot = nullptr);

} // namespace Shots
