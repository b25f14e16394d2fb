#pragma once

#include "ui/core/StatusColors.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QPainter;
class QRectF;

// The program's colours and text styles. Colours that differ between light and dark are
// functions of the palette they are drawn with, so a theme switch needs only a repaint.
namespace Theme {

// The application colour: TAMREL_ACCENT when set and not empty, else #0682E2; read once.
QColor accent();

// Whether the palette is a dark appearance.
bool isDark(const QPalette& palette);

// A named status colour as the palette shows it: its dark value on a dark window.
QColor status(StatusColor color, const QPalette& palette);

// The application's text colour: white in dark, #1F2937 in light.
QColor appText(const QPalette& palette);

// The fill of form cards: white at 5 % in dark, at 55 % in light.
QColor formCard(const QPalette& palette);

// Secondary text and lines: the window text at half strength.
QColor secondary(const QPalette& palette);

// Hairline separators between rows and around fields.
QColor separator(const QPalette& palette);

// The background of tiles and cards: one level off the window background.
QColor secondaryBackground(const QPalette& palette);

// The colour at `opacity` times its own opacity.
QColor withOpacity(QColor color, double opacity);

enum class TextStyle { caption, subheadline, callout, body, headline, title2, pageTitle };

// The text style scaled from the application's body font, with its usual weight.
QFont font(TextStyle style, const QFont& body);

// A rounded rectangle fill (and optional 1-pixel outline inside its edge), antialiased.
void paintRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                  const QColor& outline = QColor());

} // namespace Theme
