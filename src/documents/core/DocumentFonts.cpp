/*
 * Registers a fixed set of font files with Qt and builds the documents' QFonts on the family names
 * those files turn out to hold. load, family and font all go through families(), whose static
 * result is filled by whichever of them is called first and stays the same until the process ends.
 * files() only lists paths and loads nothing. A QGuiApplication must exist before the first load,
 * as QFontDatabase needs one.
 */
#include "documents/core/DocumentFonts.h"

#include <QFontDatabase>

namespace DocumentFonts {

namespace {

const QString folder = QStringLiteral("/usr/share/fonts/truetype/");

struct Families {
    QString sans;
    QString serif;
    QString rounded;
    QString mono;
    bool complete = false;
};

const QStringList sansFiles{QStringLiteral("dejavu/DejaVuSans.ttf"),
                            QStringLiteral("dejavu/DejaVuSans-Bold.ttf")};
const QStringList serifFiles{QStringLiteral("dejavu/DejaVuSerif.ttf"),
                             QStringLiteral("dejavu/DejaVuSerif-Bold.ttf")};
const QStringList roundedFiles{QStringLiteral("quicksand/Quicksand-Regular.ttf"),
                               QStringLiteral("quicksand/Quicksand-Bold.ttf")};
const QStringList monoFiles{QStringLiteral("dejavu/DejaVuSansMono.ttf"),
                            QStringLiteral("dejavu/DejaVuSansMono-Bold.ttf")};

// The first file that gives a family names the whole pair; a file that can't be loaded is skipped,
// so a missing bold alone still leaves a family. Empty when no file gives one.
QString loadFamily(const QStringList& names) {
    QString family;
    for (const QString& name : names) {
        const int id = QFontDatabase::addApplicationFont(folder + name);
        if (id < 0)
            continue;
        const QStringList loaded = QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !loaded.isEmpty())
            family = loaded.first();
    }
    return family;
}

const Families& families() {
    static const Families loaded = [] {
        Families f;
        f.sans = loadFamily(sansFiles);
        f.serif = loadFamily(serifFiles);
        f.rounded = loadFamily(roundedFiles);
        f.mono = loadFamily(monoFiles);
        f.complete = !f.sans.isEmpty() && !f.serif.isEmpty() && !f.rounded.isEmpty() && !f.mono.isEmpty();
        if (f.sans.isEmpty())
            f.sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        // Serif and rounded borrow the sans name, so that one has to be settled first.
        if (f.serif.isEmpty())
            f.serif = f.sans;
        if (f.rounded.isEmpty())
            f.rounded = f.sans;
        if (f.mono.isEmpty())
            f.mono = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        return f;
    }();
    return loaded;
}

} // namespace

QStringList files() {
    QStringList out;
    for (const QString& name : sansFiles + serifFiles + roundedFiles + monoFiles)
        out << folder + name;
    return out;
}

bool load() {
    return families().complete;
}

QString family(DocumentFont design) {
    const Families& f = families();
    switch (design) {
    case DocumentFont::serif:
        return f.serif;
    case DocumentFont::rounded:
        return f.rounded;
    case DocumentFont::mono:
        return f.mono;
    case DocumentFont::system:
        break;
    }
    return f.sans;
}

QFont font(DocumentFont design, double size, QFont::Weight weight, double letterSpacing) {
    QFont font(family(design));
    font.setPointSizeF(size);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    // Any letter spacing turns the shaper's ligatures off, and 100 % changes no advance: "ff", "fi"
    // and "fl" stay two letters, so an address copied out of the PDF is the address typed.
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    else
        font.setLetterSpacing(QFont::PercentageSpacing, 100);
    return font;
}

} // namespace DocumentFonts
