#include "ui/gui/LogoView.h"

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

QString LogoView::initials(const QString& name) {
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString result;
    for (const QString& word : words.mid(0, 2)) {
        // A whole character as the reader sees it (an accented letter, an emoji), not half of one.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        const qsizetype end = graphemes.toNextBoundary();
        result += word.left(end > 0 ? end : 1);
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
