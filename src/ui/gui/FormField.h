#pragma once

#include <QWidget>

class NumberField;
class QLabel;

// A labelled form row around any field; the form style places label and field.
class FormField : public QWidget {
    Q_OBJECT
public:
    FormField(const QString& title, QWidget* field, QWidget* parent = nullptr);

    // A row holding a NumberField with the same title and the placeholder `prompt`.
    static FormField* number(const QString& title, const QString& prompt = {}, QWidget* parent = nullptr);

    QString title() const;
    QWidget* field() const { return m_field; }
    QLabel* label() const { return m_label; }
    NumberField* numberField() const;

private:
    QLabel* m_label;
    QWidget* m_field;
};
