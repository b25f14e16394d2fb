#pragma once

#include "documents/core/InvoiceDocument.h"
#include "documents/core/PageDrawing.h"

#include <QPointer>
#include <QScrollArea>
#include <QUuid>

#include <optional>

class Store;

// Every page of an invoice or quote, one under the other, scaled to the width given and drawn
// exactly as the PDF prints them (the same measured pages, the same drawing).
class DocumentPreview : public QScrollArea {
    Q_OBJECT
public:
    // Shows the document set with setDocument().
    explicit DocumentPreview(QWidget* parent = nullptr);
    // Follows the invoice (as it prints, with the SENT stamp allowed) or the quote with `id`
    // through every change of the store; empty once it is gone.
    DocumentPreview(Store& store, DocumentKind kind, const QUuid& id, QWidget* parent = nullptr);

    void setDocument(const std::optional<InvoiceDocument>& document);
    const std::optional<InvoiceDocument>& document() const { return m_document; }
    const QList<DocumentPage>& pages() const { return m_pages; }

    // The page scale for a width: (width − 48) / 595, kept between 0.4 and 1.1.
    static double scaleFor(double width);
    double scale() const;
    // Where page `index` (from 0) is drawn inside the scrolled content.
    QRectF pageRect(int index) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Pages;
    void refresh();
    void relayout();

    QPointer<Store> m_store;
    DocumentKind m_kind = DocumentKind::invoice;
    QUuid m_id;
    bool m_stale = false;
    std::optional<InvoiceDocument> m_document;
    QList<DocumentPage> m_pages;
    QList<PageDrawing> m_drawings;
    Pages* m_content;
};
