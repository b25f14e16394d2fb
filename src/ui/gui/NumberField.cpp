#include "ui/gui/NumberField.h"

#include "ui/core/NumberText.h"
#include "ui/gui/Theme.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

namespace {
bool sameValue(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

NumberField::NumberField(const QString& title, const QString& prompt, QWidget* parent)
    : QLineEdit(parent), m_title(title) {
    setAccessibleName(title);
    setPlaceholderText(prompt);
    showValue();
    connect(this, &QLineEdit::textEdited, this, &NumberField::userEdited);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (m_readable)
            showValue();
    });
}

QString NumberField::display(double value) {
    return NumberText::display(value);
}

int NumberField::widthFor(const QString& text) const {
    // As QLineEdit's own size hint, for this text: its 2-pixel margin each side, the cursor's
    // pixel, the text and contents margins, then the style's frame.
    constexpr int lineEditMargins = 2 * 2 + 1;
    const QMargins inner = textMargins();
    const QMargins contents = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(text) + lineEditMargins + inner.left() + inner.right() +
                      contents.left() + contents.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, fontMetrics().height()), this)
        .width();
}

std::optional<double> NumberField::parse(const QString& text, const QLocale& locale) {
    return NumberText::parse(text, locale);
}

QEvent::Type NumberField::readabilityChanged() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type NumberField::slipHeld() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void NumberField::setValue(double value) {
    const bool same = sameValue(value, m_value);
    m_value = value;
    // A value from outside (unreadable text still being mended, or an undo while the user types)
    // is what a slip typed afterwards leaves stored. The echo of the user's own edit is the same
    // value and keeps the start of the edit.
    if (!m_readable || !same)
        m_before = value;
    if (!same && !hasFocus())
        showValue();
}

void NumberField::showValue() {
    // Programmatic text changes emit textChanged but not textEdited, so they never write back.
    const QString shown = display(m_value);
    if (text() != shown)
        setText(shown);
    m_before = m_value;
    setReadable(true);
}

void NumberField::userEdited(const QString& text) {
    std::optional<double> typed = 0.0; // an emptied field means 0
    if (!NumberText::trimmed(text).isEmpty())
        typed = NumberText::parse(text, QLocale());
    setReadable(typed.has_value());
    // Unreadable text takes back what its readable prefix wrote ("£1" on the way to "£1OO").
    const double value = typed.value_or(m_before);
    if (sameValue(value, m_value))
        return;
    m_value = value;
    Q_EMIT valueEdited(m_value);
}

void NumberField::setReadable(bool readable) {
    if (readable == m_readable)
        return;
    m_readable = readable;
    showReadability();
    tellSheet();
}

void NumberField::tellSheet() {
    if (QWidget* sheet = window()) {
        QEvent changed(readabilityChanged());
        QCoreApplication::sendEvent(sheet, &changed);
    }
}

bool NumberField::heldBySheet() {
    QWidget* sheet = window();
    if (!sheet)
        return false;
    QEvent asked(slipHeld());
    asked.setAccepted(false);
    QCoreApplication::sendEvent(sheet, &asked);
    return asked.isAccepted();
}

void NumberField::showReadability() {
    showReadable(this, m_readable);
}

void NumberField::showReadable(QLineEdit* field, bool readable) {
    // Unreadable text in the red the sheets write their problems in, so the slip shows where it
    // is; readable text takes the window's colours again (an empty palette inherits them all).
    QPalette shown;
    if (!readable) {
        const QWidget* parent = field->parentWidget();
        const QPalette around = parent ? parent->palette() : field->palette();
        shown.setColor(QPalette::Text, Theme::status(StatusColor::errorText, around));
    }
    field->setPalette(shown);
    field->setAccessibleDescription(readable ? QString() : QStringLiteral("Not a number"));
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    // Return on unreadable text confirms nothing: the sheet's default button must not take the
    // old value for the typed one.
    if (!m_readable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        event->accept();
}

bool NumberField::event(QEvent* event) {
    const bool handled = QLineEdit::event(event);
    // A hidden field can't be mended, so an unreadable one holds its sheet only while shown.
    if (!m_readable && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        tellSheet();
    return handled;
}

void NumberField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (m_readable)
        m_before = m_value;
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (m_readable) {
        showValue();
        return;
    }
    // A menu or another window taking the focus for a while doesn't leave the field.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // The value is already the one from before the edit, and a page that writes through has
    // stored it: shown formatted, the screen says what is stored. A sheet saves nothing until
    // confirmed, so there the slip stays in sight, holding the confirm button, to be put right.
    if (!heldBySheet())
        showValue();
}

void NumberField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && !hasFocus())
        showValue();
}
