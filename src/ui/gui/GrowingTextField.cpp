#include "ui/gui/GrowingTextField.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>

GrowingTextField::GrowingTextField(int minLines, int maxLines, QWidget* parent)
    : FormTextEditor(QString(), Qt::AlignLeft, parent), m_minLines(minLines), m_maxLines(maxLines) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The document's margin is above its first line only: once the text scrolls, the top line
    // would sit against the border. The margin goes round the viewport instead, so it stays.
    const int margin = int(document()->documentMargin());
    document()->setDocumentMargin(0);
    setViewportMargins(margin, margin, margin, margin);
    // The margin is filled as the text's background is.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The plain-text layout counts its size in lines, wrapped ones included.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &GrowingTextField::fit);
    fit();
}

void GrowingTextField::resizeEvent(QResizeEvent* event) {
    FormTextEditor::resizeEvent(event);
    fit();
}

void GrowingTextField::fit() {
    const int lines = int(document()->documentLayout()->documentSize().height() + 0.5);
    m_shown = std::clamp(lines, m_minLines, m_maxLines);
    const int margins = viewportMargins().top() + viewportMargins().bottom() + 2 * frameWidth() +
                        contentsMargins().top() + contentsMargins().bottom();
    const int height = m_shown * fontMetrics().lineSpacing() + margins;
    if (this->height() != height || minimumHeight() != height)
        setFixedHeight(height);
}
