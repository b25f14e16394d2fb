#pragma once

#include "model/core/Settings.h"

#include <QFont>
#include <QString>
#include <QStringList>

// The typefaces printed documents use. They are loaded from the files of a Debian font package
// (fonts-dejavu-core) rather than picked by the desktop, so a document measures and paginates the
// same on every machine; the desktop's default family is used only when the files are missing.
namespace DocumentFonts {

// The font files loaded, in the order tried.
QStringList files();

// Loads the files once; true when every design has its family.
bool load();

// The family of a document design: the default design for `system`, serif, rounded and mono.
// There is no rounded face in the package, so `rounded` prints in the default design.
QString family(DocumentFont design);

// A font of `size` points on a 72-dpi page (one point per unit), with hinting off so that its
// advances are the typeface's own.
QFont font(DocumentFont design, double size, QFont::Weight weight = QFont::Normal, double letterSpacing = 0);

} // namespace DocumentFonts
