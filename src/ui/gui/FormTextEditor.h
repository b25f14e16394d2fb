#pragma once

#include <QPlainTextEdit>

// A multi-line plain-text editor bound to a text: setText() shows an outside change (undo, a
// new record) without disturbing the user's cursor when nothing changed, and textEdited() reports
// every change the user makes. Tab moves on to the next field.
class FormTextEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FormTextEditor(const QString& text = {}, Qt::Alignment alignment = Qt::AlignLeft,
                            QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

Q_SIGNALS:
    void textEdited(const QString& text);

private:
    void applyAlignment();

    Qt::Alignment m_alignment;
    bool m_settingText = false;
};
