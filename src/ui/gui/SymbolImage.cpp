#include "ui/gui/SymbolImage.h"

#include "ui/gui/Icons.h"

#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include <optional>

namespace {

// "1.circle", "2.circle", …: a numeral in a circle; the number itself, or none.
std::optional<int> circledNumber(const QString& symbol) {
    if (!symbol.endsWith(QLatin1String(".circle")))
        return std::nullopt;
    bool ok = false;
    const int number = symbol.chopped(7).toInt(&ok);
    return ok && number >= 0 && number <= 50 ? std::optional<int>(number) : std::nullopt;
}

bool drawn(const QString& symbol) {
    return symbol == QLatin1String("exclamationmark.triangle.fill") ||
           symbol == QLatin1String("checkmark.circle.fill") || symbol == QLatin1String("circle") ||
           circledNumber(symbol).has_value();
}

bool inTable(const QString& symbol) {
    return !Icons::themeNames(symbol).isEmpty() || Icons::hasBundled(symbol);
}

// The filled warning triangle and check circle: a coloured shape with a white mark; the plain
// circle: an outline (the themes' radio icons draw a dot inside), with a numeral for "2.circle".
void paintDrawn(QPainter& painter, const QString& symbol, double side, const QColor& color) {
    painter.setRenderHint(QPainter::Antialiasing);
    const double m = side * 0.06;
    const std::optional<int> number = circledNumber(symbol);
    if (symbol == QLatin1String("circle") || number) {
        const double stroke = side * 0.08;
        painter.setPen(QPen(color, stroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(
            QRectF(m + stroke / 2, m + stroke / 2, side - 2 * m - stroke, side - 2 * m - stroke));
        if (number) {
            QFont numeral = painter.font();
            numeral.setPixelSize(qMax(1, int(side * (*number < 10 ? 0.56 : 0.44))));
            numeral.setWeight(QFont::DemiBold);
            painter.setFont(numeral);
            painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QString::number(*number));
        }
        return;
    }
    QPen mark(Qt::white, side * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (symbol == QLatin1String("exclamationmark.triangle.fill")) {
        QPainterPath triangle;
        triangle.moveTo(side / 2, m + side * 0.04);
        triangle.lineTo(side - m, side - m - side * 0.06);
        triangle.lineTo(m, side - m - side * 0.06);
        triangle.closeSubpath();
        painter.setPen(QPen(color, side * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(color);
        painter.drawPath(triangle);
        painter.setPen(mark);
        painter.drawLine(QPointF(side / 2, side * 0.38), QPointF(side / 2, side * 0.62));
        painter.drawPoint(QPointF(side / 2, side * 0.76));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(m, m, side - 2 * m, side - 2 * m));
        painter.setPen(mark);
        QPainterPath check;
        check.moveTo(side * 0.3, side * 0.52);
        check.lineTo(side * 0.45, side * 0.66);
        check.lineTo(side * 0.71, side * 0.36);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(check);
    }
}

} // namespace

bool SymbolImage::known(const QString& symbol) {
    return inTable(symbol) || drawn(symbol);
}

namespace {

QPixmap drawTinted(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio) {
    if (inTable(symbol) || !SymbolImage::known(symbol))
        return Icons::tinted(symbol, size, color, devicePixelRatio);
    const int side = qMax(1, int(size * devicePixelRatio + 0.5));
    QPixmap result(side, side);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        paintDrawn(painter, symbol, side, color);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

// Rows ask for their symbols on every paint, and a list's delegate lasts only as long as its
// screen: a symbol is drawn once for the program, and its icon made once too, as the style keeps
// what it draws of an icon under that icon's own key. Emptied when it ever holds more than the
// symbols, sizes and theme colours in use, and when the icon theme changes.
constexpr int symbolImageLimit = 512;

struct Made {
    QPixmap pixmap;
    QIcon icon;
};

Made& made(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio) {
    static QHash<QString, Made> cache;
    static const bool cleared = [] {
        qAddPostRoutine([] { cache.clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    const QString key = QIcon::themeName() + QLatin1Char('|') + symbol + QLatin1Char('|') +
                        QString::number(size) + QLatin1Char('|') +
                        QString::number(quint64(color.rgba64()), 16) + QLatin1Char('|') +
                        QString::number(devicePixelRatio);
    auto found = cache.find(key);
    if (found != cache.end())
        return *found;
    if (cache.size() >= symbolImageLimit)
        cache.clear();
    return *cache.insert(key, {drawTinted(symbol, size, color, devicePixelRatio), QIcon()});
}

} // namespace

QPixmap SymbolImage::tinted(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio) {
    return made(symbol, size, color, devicePixelRatio).pixmap;
}

QIcon SymbolImage::icon(const QString& symbol, int size, const QColor& color, qreal devicePixelRatio) {
    Made& symbolImage = made(symbol, size, color, devicePixelRatio);
    if (symbolImage.icon.isNull())
        symbolImage.icon = QIcon(symbolImage.pixmap);
    return symbolImage.icon;
}
