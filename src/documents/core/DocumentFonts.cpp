#include "documents/core/DocumentFonts.h"

#include <QFontDatabase>

namespace DocumentFonts {

namespace {

const QString folder = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

struct Families {
    QString sans;
    QString serif;
    QString mono;
    bool complete = false;
};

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
        f.sans = loadFamily({QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSans-Bold.ttf")});
        f.serif = loadFamily({QStringLiteral("DejaVuSerif.ttf"), QStringLiteral("DejaVuSerif-Bold.ttf")});
        f.mono =
            loadFamily({QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("DejaVuSansMono-Bold.ttf")});
        f.complete = !f.sans.isEmpty() && !f.serif.isEmpty() && !f.mono.isEmpty();
        if (f.sans.isEmpty())
            f.sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        if (f.serif.isEmpty())
            f.serif = f.sans;
        if (f.mono.isEmpty())
            f.mono = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        return f;
    }();
    return loaded;
}

} // namespace

QStringList files() {
    const QStringList names{QStringLiteral("DejaVuSans.ttf"),     QStringLiteral("DejaVuSans-Bold.ttf"),
                            QStringLiteral("DejaVuSerif.ttf"),    QStringLiteral("DejaVuSerif-Bold.ttf"),
                            QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("DejaVuSansMono-Bold.ttf")};
    QStringList out;
    for (const QString& name : names)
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
    case DocumentFont::mono:
        return f.mono;
    case DocumentFont::system:
    case DocumentFont::rounded:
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
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

} // namespace DocumentFonts
