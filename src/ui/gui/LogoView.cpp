#include "ui/gui/LogoView.h"

#include "model/core/Fmt.h"
#include "ui/gui/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

LogoView::LogoView(const QByteArray& data, const QString& name, int size, QWidget* parent)
    : QWidget(parent), m_name(name), m_size(qMax(1, size)) {
    setFixedSize(m_size, m_size);
    setData(data);
}

void LogoView::setData(const QByteArray& data) {
    m_image = data.isEmpty() ? QImage() : QImage::fromData(data);
    setAccessibleName(m_name);
    update();
}

void LogoView::setName(const QString& name) {
    m_name = name;
    setAccessibleName(name);
    update();
}

namespace {
// Whether a character can stand for its word: a letter, a digit or a picture (an emoji), not
// punctuation or a sign such as "&", "+" or "–".
bool standsForAWord(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

// The word's first whole character as the reader sees it (an accented letter, an emoji) that can
// stand for it; empty when none can.
QString initialOf(const QString& word) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    qsizetype start = 0;
    while (start < word.size()) {
        qsizetype end = graphemes.toNextBoundary();
        if (end <= start)
            end = start + 1;
        if (standsForAWord(word.mid(start, end - start).toUcs4().value(0)))
            return word.mid(start, end - start);
        start = end;
    }
    return {};
}
} // namespace

QString LogoView::initials(const QString& name) {
    QString result;
    int taken = 0;
    // An overridden name reads in the order it is shown, so its initials do too.
    for (const QString& word : Fmt::asShown(name).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString initial = initialOf(word);
        if (initial.isEmpty())
            continue;
        result += initial;
        if (++taken == 2)
            break;
    }
    result = result.toUpper();
    return result.isEmpty() ? QStringLiteral("?") : result;
}

void LogoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(0, 0, m_size, m_size), m_image, m_name, palette());
}

void LogoView::paint(QPainter& painter, const QRectF& square, const QImage& image, const QString& name,
                     const QPalette& palette) {
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const double side = square.width();
    QPainterPath clip;
    clip.addRoundedRect(square, side * 0.22, side * 0.22);
    painter.setClipPath(clip);

    if (!image.isNull()) {
        painter.fillRect(square, Qt::white);
        QSizeF fitted = QSizeF(image.size()).scaled(square.size(), Qt::KeepAspectRatio);
        const QRectF target(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.drawImage(target, image);
    } else {
        painter.fillRect(square, Theme::withOpacity(Theme::accent(), 0.18));
        QFont font = QApplication::font();
        font.setPixelSize(qMax(1, int(side * 0.4 + 0.5)));
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Theme::appText(palette));
        painter.drawText(square, Qt::AlignCenter | Qt::TextSingleLine, initials(name));
    }
    painter.restore();
}
