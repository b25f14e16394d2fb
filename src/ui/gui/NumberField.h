#pragma once

#include <QEvent>
#include <QLineEdit>

#include <optional>

// A decimal number typed in the user's locale. It shows the value formatted (rounded for
// display only) and reports a new value only when the user's typing changes it: showing,
// reformatting or a change from outside never writes the value back. Text that doesn't read as
// one number ("£1OO", "12abc") is marked as unreadable and the value is the one from before the
// edit began: a readable prefix typed on the way ("£1") is taken back, so a page that writes
// through as it is typed never keeps it. Left, the field shows its value formatted, so what is
// on screen is what is stored; only where a button waits for the field (a sheet's Save, see
// SheetButtons) does the unreadable text stay in sight, marked, until it is put right.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberField(const QString& title = {}, const QString& prompt = {}, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    double value() const { return m_value; }
    // False while the field shows typed text that isn't a number.
    bool isReadable() const { return m_readable; }

    // A change from outside (the record changed, undo): shown at once unless the user is typing.
    void setValue(double value);

    static QString display(double value);
    // The width at which the field shows `text` whole, frame and margins included: a column of
    // fields takes the widest, so a long price ("123,456.7891") never shows with its start cut off.
    int widthFor(const QString& text) const;
    static std::optional<double> parse(const QString& text, const QLocale& locale);

    // Sent to the field's window whenever a field of it becomes readable or unreadable, and when
    // an unreadable one is shown or hidden.
    static QEvent::Type readabilityChanged();
    // Sent to the field's window when the field is left holding unreadable text; accepted where a
    // button waits for the window's numbers to read, which keeps the text in sight.
    static QEvent::Type slipHeld();
    // Marks `field`'s text as unreadable as a number field marks it, or shows it as any field.
    static void showReadable(QLineEdit* field, bool readable);

Q_SIGNALS:
    // The user's typing changed the value; an emptied field means 0.
    void valueEdited(double value);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void userEdited(const QString& text);
    void showValue();
    void setReadable(bool readable);
    void showReadability();
    void tellSheet();
    bool heldBySheet();

    QString m_title;
    double m_value = 0;
    // The value before the present edit began: what unreadable text leaves stored.
    double m_before = 0;
    bool m_readable = true;
};
