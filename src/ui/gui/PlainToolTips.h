#pragma once

#include <QObject>

// Tooltips show their text as plain text: many are built from what the user typed (a folder
// path, a contact's name or address, a note), and Qt would read "<b>" in them as markup. Covers
// every widget's toolTip() and the tooltips a list's model gives.
class PlainToolTips : public QObject {
    Q_OBJECT
public:
    // Installed on the application by WidgetPolicy.
    using QObject::QObject;
    // The tooltip text to hand to QToolTip so it shows exactly as typed: unchanged when Qt
    // wouldn't take it for markup, else escaped rich text.
    static QString asTyped(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
