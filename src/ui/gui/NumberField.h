#pragma once

#include <QLineEdit>

#include <optional>

// A decimal number typed in the user's locale. It shows the value formatted (rounded for
// display only) and reports a new value only when the user's typing changes it: showing,
// reformatting or a change from outside never writes the value back.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberField(const QString& title = {}, const QString& prompt = {}, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    double value() const { return m_value; }

    // A change from outside (the record changed, undo): shown at once unless the user is typing.
    void setValue(double value);

    static QString display(double value);
    static std::optional<double> parse(const QString& text, const QLocale& locale);

Q_SIGNALS:
    // The user's typing changed the value; an emptied field means 0.
    void valueEdited(double value);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void userEdited(const QString& text);
    void showValue();

    QString m_title;
    double m_value = 0;
};
