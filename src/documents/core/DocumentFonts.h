#pragma once

#include "model/core/Settings.h"

#include <QFont>
#include <QString>
#include <QStringList>

// The typefaces printed documents use. They are loaded from the files of Debian font packages
// (fonts-dejavu-core, fonts-quicksand) rather than picked by the desktop, so a document measures
// and paginates the same on every machine; the desktop's default family stands in only when the
// files are missing.
namespace DocumentFonts {

// The font files loaded, in the order tried.
QStringList files();

// Loads the files once; true when every design has its family.
bool load();

// The family of a document design: DejaVu Sans for `system` (also every text in the default
// design), DejaVu Serif, Quicksand for `rounded`, DejaVu Sans Mono.
QString family(DocumentFont design);

// A font of `size` points on a 72-dpi page (one point per unit), with hinting off so that its
// advances are the typeface's own, and without ligatures, so text read back from a PDF is the text
// set.
QFont font(DocumentFont design, double size, QFont::Weight weight = QFont::Normal, double letterSpacing = 0);

// A font with its key worked out once: laid-out texts are kept by font key and text, and a key
// costs a string built from every attribute of the font.
struct Face {
    QFont font;
    QString key;
    Face() = default;
    explicit Face(const QFont& f) : font(f), key(f.key()) {}
};

} // namespace DocumentFonts
