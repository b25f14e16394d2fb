/*
 * Lays out a form as a column of sections in a scroll area with a vertical bar only. The
 * constructor builds the column with a stretch at its end, and addSection puts new sections ahead
 * of it, so they stay packed at the top. When shown inside a dialog, the form hands that dialog to
 * SheetFocus.
 */
#include "ui/gui/WideFormStyle.h"

#include "ui/gui/FormSection.h"
#include "ui/gui/SheetFocus.h"

#include <QDialog>

#include <QScrollBar>
#include <QVBoxLayout>

WideFormStyle::WideFormStyle(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The form's fields take the keyboard; the frame around them would only swallow what is typed.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setBackgroundRole(QPalette::Window);
    setProperty("inAppForm", true);

    m_content = new QWidget;
    m_content->setBackgroundRole(QPalette::Window);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(22);
    m_column->addStretch(1);
    setWidget(m_content);
}

FormSection* WideFormStyle::addSection(const QString& header) {
    auto* section = new FormSection(header, m_content);
    // The stretch is the last item: the first section goes in at 0, the second at 1.
    m_column->insertWidget(m_column->count() - 1, section);
    return section;
}

void WideFormStyle::setMinimumFormWidth(int width) {
    m_minimumFormWidth = width;
    updateGeometry();
}

QSize WideFormStyle::minimumSizeHint() const {
    // With no horizontal bar, a narrower form would cut its rows off, so their least width counts,
    // with room for the vertical bar and the frame.
    const int rows =
        m_content->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    return {qMax(m_minimumFormWidth, rows), QScrollArea::minimumSizeHint().height()};
}

void WideFormStyle::showEvent(QShowEvent* event) {
    // Before the sheet's own show event, so it opens with the keyboard in its first field.
    if (auto* sheet = qobject_cast<QDialog*>(window()))
        SheetFocus::install(sheet);
    QScrollArea::showEvent(event);
}

QList<FormSection*> WideFormStyle::sections() const {
    // Direct children only, so a section nested inside another isn't listed.
    return m_content->findChildren<FormSection*>(Qt::FindDirectChildrenOnly);
}

bool WideFormStyle::inAppForm(const QWidget* widget) {
    // Starts at the widget itself, so a form counts as inside one; null gives false.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const WideFormStyle*>(w))
            return true;
    }
    return false;
}
