/*
 * Turns an invoice or quote into laid-out pages and paints them in one scrolling column. refresh()
 * builds the document from the store and hands it to setDocument(), which lays its pages out once
 * and keeps the drawings; painting only replays those. The scale follows the viewport's width, and
 * relayout(), pageRect() and the painting all take it from scale(), so they agree on where a page
 * lies. A store change that arrives while the preview is hidden only marks it stale, and
 * showEvent() catches up.
 */
#include "documents/gui/DocumentPreview.h"

#include "store/core/Store.h"
#include "ui/gui/Theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// Whether two whole documents print alike (a document of one page given is never taken as alike).
bool previewShowsSame(const std::optional<InvoiceDocument>& a, const std::optional<InvoiceDocument>& b) {
    if (!a || !b)
        return !a && !b;
    return a->kind == b->kind && a->preview == b->preview && !a->page && !b->page &&
           a->invoice == b->invoice && a->client == b->client && a->project == b->project &&
           a->settings == b->settings;
}

constexpr double padding = 24;
constexpr double pageGap = 18;
} // namespace

class DocumentPreview::Pages : public QWidget {
public:
    explicit Pages(DocumentPreview* preview) : QWidget(preview), m_preview(preview) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().window());
        painter.fillRect(event->rect(), Theme::withOpacity(Theme::secondary(palette()), 0.08));
        painter.setRenderHint(QPainter::Antialiasing);
        const double s = m_preview->scale();
        for (int i = 0; i < m_preview->m_drawings.size(); ++i) {
            // The margins cover the shadow at the largest scale, 1.1: 8 × 1.1 = 8.8 pixels
            // sideways, and 8.8 + 2.2 = 11 below. A wider shadow needs wider margins, or its edge
            // is left unpainted.
            const QRectF rect = m_preview->pageRect(i);
            if (!rect.adjusted(-10, -10, 10, 12).intersects(event->rect()))
                continue;
            // A soft shadow 2 points down, blurred over about 8 points.
            painter.setPen(Qt::NoPen);
            // Eight rings from the widest in, each with an alpha of int(5.74) = 5 out of 255. They
            // overlap, so the shadow darkens towards the page.
            for (int ring = 8; ring >= 1; --ring) {
                const double grow = ring * s;
                painter.setBrush(QColor(0, 0, 0, int(0.18 * 255 / 8)));
                painter.drawRoundedRect(rect.translated(0, 2 * s).adjusted(-grow, -grow, grow, grow), grow,
                                        grow);
            }
            // A drawing paints in unscaled page units from its own top left corner; restoring
            // keeps one page's shift and scale from adding to the next one's.
            painter.save();
            painter.translate(rect.topLeft());
            painter.scale(s, s);
            m_preview->m_drawings[i].paint(painter);
            painter.restore();
        }
    }

private:
    DocumentPreview* m_preview;
};

DocumentPreview::DocumentPreview(QWidget* parent) : QScrollArea(parent), m_content(new Pages(this)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A bar that came and went would change the viewport's width, and with it the scale and the
    // height that decide whether the bar is needed.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidget(m_content);
    setWidgetResizable(false);
    setMinimumWidth(320);
    relayout();
}

DocumentPreview::DocumentPreview(Store& store, DocumentKind kind, const QUuid& id, QWidget* parent)
    : DocumentPreview(parent) {
    m_store = &store;
    m_kind = kind;
    m_id = id;
    connect(&store, &Store::changed, this, [this] {
        // The document reads its own record and the client, project and settings it prints.
        const StoreChange& change = m_store->lastChange();
        const quint32 read = StoreChange::settings | StoreChange::clients | StoreChange::projects;
        if (!change.touches(read) && !change.touchesRecord(m_id))
            return;
        m_stale = true;
        if (isVisible())
            refresh();
    });
    refresh();
}

void DocumentPreview::refresh() {
    m_stale = false;
    // With no store, whether none was given or it has been destroyed, the document already set
    // stays.
    if (!m_store)
        return;
    const Database& db = m_store->db();
    std::optional<InvoiceDocument> document;
    if (m_kind == DocumentKind::invoice) {
        if (const Invoice* invoice = db.invoices.byId(m_id))
            document = InvoiceDocument::forInvoice(*invoice, db, true);
    } else if (const Quote* quote = db.quotes.byId(m_id)) {
        document = InvoiceDocument::forQuote(*quote, db);
    }
    setDocument(document);
}

void DocumentPreview::setDocument(const std::optional<InvoiceDocument>& document) {
    // An edit elsewhere in the workspace leaves the same document: its pages stay laid out.
    if (previewShowsSame(m_document, document))
        return;
    m_document = document;
    m_pages.clear();
    m_drawings.clear();
    if (m_document) {
        m_pages = m_document->pages();
        TextSetter setter;
        for (const DocumentPage& page : std::as_const(m_pages))
            m_drawings.append(PageDrawing::layout(*m_document, page, setter));
    }
    // The height depends on the number of drawings, so this comes after they are made. New pages
    // can need the same size as the old, and then the resize repaints nothing: hence the update.
    relayout();
    m_content->update();
}

double DocumentPreview::scaleFor(double width) {
    // A width of 643 gives (643 − 48) / 595 = 1; the minimum width of 320 would give about 0.46.
    return std::clamp((width - 2 * padding) / PageDrawing::width, 0.4, 1.1);
}

double DocumentPreview::scale() const {
    return scaleFor(viewport()->width());
}

QRectF DocumentPreview::pageRect(int index) const {
    const double s = scale();
    const double w = PageDrawing::width * s;
    const double h = PageDrawing::height * s;
    // Centred, but never nearer the left edge than the padding. Padding and gaps keep their pixel
    // size while the pages scale.
    const double x = std::max(padding, (m_content->width() - w) / 2);
    return QRectF(x, padding + index * (h + pageGap), w, h);
}

void DocumentPreview::relayout() {
    const double s = scale();
    const qsizetype n = m_drawings.size();
    const double height = 2 * padding + n * PageDrawing::height * s + std::max<qsizetype>(0, n - 1) * pageGap;
    // Wider than the viewport only when the scale is held at 0.4 and the page no longer fits,
    // which brings up the horizontal bar.
    const int width = std::max(viewport()->width(), int(std::ceil(PageDrawing::width * s + 2 * padding)));
    m_content->resize(width, std::max(int(std::ceil(height)), viewport()->height()));
}

void DocumentPreview::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    if (m_stale)
        refresh();
}

void DocumentPreview::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    relayout();
}
