/*
 * Divides a byte count by 1,000 for each unit and stops at the first one whose rounded figure
 * stays below 1,000. The figure is written in the user's locale and then loses its trailing zeros.
 */
#include "ui/core/FileSizeText.h"

#include "model/core/Fmt.h"

#include <QLocale>

#include <array>
#include <cmath>

QString FileSizeText::bytes(qint64 count) {
    const QLocale locale;
    // A negative count reads as 0 bytes.
    if (count < 0)
        count = 0;
    if (count == 1)
        return QStringLiteral("1 byte");
    if (count < 1000)
        return locale.toString(count) + QStringLiteral(" bytes");
    struct Unit {
        const char* name;
        int decimals;
    };
    static constexpr std::array<Unit, 5> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}}};
    double value = double(count);
    for (std::size_t i = 0; i < units.size(); ++i) {
        value /= 1000.0;
        const Unit& unit = units[i];
        const double scale = std::pow(10.0, unit.decimals);
        // The rounded figure picks the unit: 999,960,000 bytes round to 1,000.0 MB, so the loop
        // goes on and gives 1 GB.
        const double shown = std::round(value * scale) / scale;
        // 999,999 bytes rounds to 1,000 KB: say 1 MB instead.
        if (shown < 1000.0 || i + 1 == units.size()) {
            QString number = locale.toString(shown, 'f', unit.decimals);
            if (unit.decimals > 0) {
                // "1.0 MB" reads as "1 MB", "1.50 GB" as "1.5 GB".
                const QString point = locale.decimalPoint();
                // The decimal point stops the loop, so "100.0" ends as "100", not "1".
                while (number.endsWith(QLatin1Char('0')) && number.contains(point))
                    number.chop(1);
                if (number.endsWith(point))
                    number.chop(point.size());
            }
            return number + QLatin1Char(' ') + QLatin1String(unit.name);
        }
    }
    // Not reached: the last unit takes whatever is left, at most about 9,223 PB for a qint64.
    return {};
}

QString FileSizeText::filesSummary(qsizetype files, qint64 totalBytes) {
    if (files <= 0)
        return QStringLiteral("No files");
    return Fmt::count(files, QStringLiteral("file")) + QStringLiteral(" · ") + bytes(totalBytes);
}
