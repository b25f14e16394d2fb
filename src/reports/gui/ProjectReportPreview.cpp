/*
 * Paints the report's pages in one column, scaled down, each on a drawn shadow. setPages() stores
 * the pages, resizes the widget and asks for a repaint. sizeHint() and paintEvent() must use the
 * same gaps and page size, or the last page would be cut off.
 */
#include "reports/gui/ProjectReportPreview.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr double pageGap = 20;
constexpr double around = 24;
constexpr double pageWidth = PageDrawing::width * ProjectReportPreview::scale;   // 487.9
constexpr double pageHeight = PageDrawing::height * ProjectReportPreview::scale; // 690.44

} // namespace

ProjectReportPreview::ProjectReportPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reportPreview"));
}

void ProjectReportPreview::setPages(const QList<ProjectReportPage>& pages) {
    m_pages = pages;
    // A fresh setter for each report: the old one's texts won't be asked for again.
    m_setter = TextSetter();
    updateGeometry();
    adjustSize();
    update();
}

QSize ProjectReportPreview::sizeHint() const {
    // No pages still take the room of one. Two pages give 2 × 690.44 + 20 + 48 = 1448.88, rounded
    // up to 1449.
    const qsizetype n = std::max<qsizetype>(1, m_pages.size());
    return QSize(int(std::ceil(pageWidth + 2 * around)),
                 int(std::ceil(n * pageHeight + (n - 1) * pageGap + 2 * around)));
}

void ProjectReportPreview::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double x = std::max(around, (width() - pageWidth) / 2);
    double y = around;
    for (const ProjectReportPage& page : std::as_const(m_pages)) {
        const QRectF frame(x, y, pageWidth, pageHeight);
        // Pages outside the area to repaint are skipped. The margins cover the shadow, which
        // reaches 8 out on each side and 10 below.
        if (event->rect().intersects(frame.adjusted(-10, -10, 10, 12).toAlignedRect())) {
            // Black at 18 %, radius 8, two points down: a few widening rings fading out.
            for (int ring = 8; ring >= 1; --ring) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 0, 0, int(0.18 * 255 / 8)));
                painter.drawRoundedRect(frame.translated(0, 2).adjusted(-ring, -ring, ring, ring), ring,
                                        ring);
            }
            // Restoring undoes the shift and scale, so the next frame is again placed in widget
            // coordinates.
            painter.save();
            painter.translate(frame.topLeft());
            painter.scale(scale, scale);
            page.paint(painter, m_setter);
            painter.restore();
        }
        y += pageHeight + pageGap;
    }
}
