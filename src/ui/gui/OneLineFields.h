#pragma once

#include <QObject>

// A one-line text field never holds a line break: QLineEdit shows a pasted or dropped break as a
// space but keeps it in text(), from where it would reach the workspace, exports and documents.
// Every line edit without a validator of its own gets one that turns each break (CR LF, LF, CR,
// U+2028, U+2029) into one space as the text comes in.
class OneLineFields : public QObject {
    Q_OBJECT
public:
    // Installed on the application by WidgetPolicy.
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
