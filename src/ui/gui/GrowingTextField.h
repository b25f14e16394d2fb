#pragma once

#include "ui/gui/FormTextEditor.h"

// A text field for a few lines: as tall as what is typed needs, from `minLines` to `maxLines`
// lines, then it scrolls. Line breaks typed in it are kept.
class GrowingTextField : public FormTextEditor {
    Q_OBJECT
public:
    GrowingTextField(int minLines, int maxLines, QWidget* parent = nullptr);

    // The lines the field is tall enough to show now.
    int shownLines() const { return m_shown; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    int m_minLines;
    int m_maxLines;
    int m_shown = 0;
};
