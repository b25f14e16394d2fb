// The PDF reading the self-test needs, in a module of its own: poppler is loaded only when a
// self-test reads a PDF back, not with every start of the program.
#include "diagnostics/core/PdfText.h"

#include <poppler-qt6.h>

#include <memory>

extern "C" Q_DECL_EXPORT bool tamrelReadPdfText(const QByteArray& pdf, PdfText& out) {
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document || document->isLocked())
        return false;
    out.pages = document->numPages();
    for (int i = 0; i < out.pages; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page)
            continue;
        out.pageTexts.append(page->text(QRectF()));
        for (const std::unique_ptr<Poppler::TextBox>& box : page->textList())
            out.words.append({box->text(), box->boundingBox()});
    }
    return true;
}

// The reader's own check that the function matches the type the program calls it through.
[[maybe_unused]] static constexpr PdfTextReadFunction matchesTheCaller = tamrelReadPdfText;
