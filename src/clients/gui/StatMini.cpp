/*
 * Builds a small right-aligned column of four text lines: a title, a value, and two lines that can
 * be absent. The labels themselves hold the state, so the getters read back the text that the
 * setters put in. Setting an absent line both clears and hides it. The title's dimmed colour is
 * worked out from the widget's own palette and renewed when that palette changes.
 */
#include "clients/gui/StatMini.h"

#include "ui/gui/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel* line(QWidget* parent, Theme::TextStyle style, QColor color = {}) {
    auto* label = new QLabel(parent);
    // Plain text keeps a label from reading characters such as < in a title or value as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(Theme::font(style, QApplication::font()));
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    return label;
}
} // namespace

StatMini::StatMini(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(2);
    m_title = line(this, Theme::TextStyle::caption);
    colourTitle();
    m_title->setText(title);
    m_value = line(this, Theme::TextStyle::headline);
    m_extra = line(this, Theme::TextStyle::caption);
    m_note = line(this, Theme::TextStyle::caption);
    column->addWidget(m_title);
    column->addWidget(m_value);
    column->addWidget(m_extra);
    column->addWidget(m_note);
    // A hidden label takes no room in the column, so a figure without these lines stays short.
    m_extra->hide();
    m_note->hide();
}

void StatMini::setValue(const QString& value, const std::optional<QString>& extra) {
    m_value->setText(value);
    m_extra->setText(extra.value_or(QString()));
    m_extra->setVisible(extra.has_value());
}

void StatMini::setNote(const std::optional<QString>& note, const QColor& color) {
    m_note->setText(note.value_or(QString()));
    QPalette palette = m_note->palette();
    palette.setColor(QPalette::WindowText, color);
    m_note->setPalette(palette);
    m_note->setVisible(note.has_value());
}

// The new colour goes to the title label's palette, not to this widget's, so setting it doesn't
// bring control back here.
void StatMini::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colourTitle();
}

void StatMini::colourTitle() {
    // Secondary text is the theme's text at half strength, so it is taken again on a theme switch.
    QPalette palette = m_title->palette();
    // Taken from this widget's palette, since the label's own text colour is already the dimmed
    // one and would fade further with each switch.
    palette.setColor(QPalette::WindowText, Theme::secondary(this->palette()));
    m_title->setPalette(palette);
}

QString StatMini::title() const {
    return m_title->text();
}

QString StatMini::value() const {
    return m_value->text();
}

std::optional<QString> StatMini::extra() const {
    return m_extra->isVisible() || !m_extra->text().isEmpty() ? std::optional(m_extra->text()) : std::nullopt;
}

std::optional<QString> StatMini::note() const {
    return m_note->text().isEmpty() ? std::nullopt : std::optional(m_note->text());
}
