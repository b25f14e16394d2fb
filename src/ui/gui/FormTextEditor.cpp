/*
 * Tells text set by the program from text typed by the user: setText() raises m_settingText around
 * its changes, and the textChanged handler emits textEdited() only while that flag is down.
 */
#include "ui/gui/FormTextEditor.h"

#include "ui/gui/TabMovesFocus.h"

#include <QTextDocument>
#include <QTextOption>

FormTextEditor::FormTextEditor(const QString& text, Qt::Alignment alignment, QWidget* parent)
    : QPlainTextEdit(parent), m_alignment(alignment) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    setUndoRedoEnabled(true);
    setBackgroundVisible(false);
    document()->setDocumentMargin(4);
    tabMovesFocus(this);
    // The handler is connected after this, so the initial text is not reported as an edit.
    setText(text);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            Q_EMIT textEdited(toPlainText());
    });
}

void FormTextEditor::setText(const QString& text) {
    // Equal text leaves the document alone, so the cursor and selection survive typing.
    if (toPlainText() == text)
        return;
    m_settingText = true;
    setPlainText(text);
    applyAlignment();
    m_settingText = false;
}

void FormTextEditor::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    applyAlignment();
}

void FormTextEditor::applyAlignment() {
    // Starts from the document's current option, so settings other than alignment and wrapping are
    // kept.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(m_alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(option);
}
