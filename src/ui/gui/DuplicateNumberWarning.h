#pragma once

#include <QWidget>

#include <functional>

class FitLabel;
class QPushButton;

// The row under a document's number while another document has the same number: the warning
// and a button that takes the next free number instead.
class DuplicateNumberWarning : public QWidget {
    Q_OBJECT
public:
    // `what` is "invoice" or "quote".
    DuplicateNumberWarning(const QString& what, const QString& number, const QString& next,
                           std::function<void()> use, QWidget* parent = nullptr);

    static QString message(const QString& what, const QString& number);

    QString text() const;
    QPushButton* useButton() const { return m_use; }

private:
    FitLabel* m_text;
    QPushButton* m_use;
};
