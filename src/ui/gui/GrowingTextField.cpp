#include "ui/gui/GrowingTextField.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>

GrowingTextField::GrowingTextField(int minLines, int maxLines, QWidget* parent)
    : FormTextEditor(QString(), Qt::AlignLeft, parent), m_minLines(minLines), m_maxLines(maxLines) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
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
    const int margins = int(2 * document()->documentMargin()) + 2 * frameWidth() + contentsMargins().top() +
                        contentsMargins().bottom();
    const int height = m_shown * fontMetrics().lineSpacing() + margins;
    if (this->height() != height || minimumHeight() != height)
        setFixedHeight(height);
}
