#include "ui/gui/FormRowStyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

QLabel* FormRowStyle::label(const QString& text, QWidget* parent) {
    auto* result = new QLabel(parent);
    result->setTextFormat(Qt::PlainText);
    result->setText(text);
    result->setWordWrap(true);
    result->setFixedWidth(labelWidth);
    result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return result;
}

QBoxLayout* FormRowStyle::layout(QWidget* row, QLabel* label, QWidget* content) {
    auto* result = new QHBoxLayout(row);
    result->setContentsMargins(0, 0, 0, 0);
    result->setSpacing(spacing);
    // Level the label's first line with the content's: single-line controls centre their
    // text, taller ones (text editors) start theirs a few pixels below their top edge.
    const int labelLine = QFontMetrics(label->font()).height();
    const int contentHeight = content->sizeHint().height();
    const int contentLine = QFontMetrics(content->font()).height();
    const int offset = contentHeight <= 2 * contentLine ? (contentHeight - labelLine) / 2 : 5;
    label->setContentsMargins(0, qMax(0, offset), 0, 0);
    result->addWidget(label, 0, Qt::AlignTop);
    result->addWidget(content, 1, Qt::AlignTop);
    return result;
}
