#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// A small figure of a page header: a caption, the value, and an optional smaller line under it.
class StatMini : public QWidget {
    Q_OBJECT
public:
    explicit StatMini(const QString& title, QWidget* parent = nullptr);

    void setValue(const QString& value, const std::optional<QString>& extra = std::nullopt);
    // A line under the figure in `color` (what is overdue); none when absent.
    void setNote(const std::optional<QString>& note, const QColor& color = {});

    QString title() const;
    QString value() const;
    std::optional<QString> extra() const;
    std::optional<QString> note() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void colourTitle();

    QLabel* m_title;
    QLabel* m_value;
    QLabel* m_extra;
    QLabel* m_note;
};
