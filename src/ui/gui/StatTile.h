#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class FitLabel;

// One headline figure: a title, the value (shrinking before it is cut), an optional extra line
// and an optional subtitle, on a rounded panel.
class StatTile : public QWidget {
    Q_OBJECT
public:
    // Without a tint the value is drawn in the primary text colour.
    StatTile(const QString& title, const QString& value, const std::optional<QString>& extra = std::nullopt,
             const std::optional<QString>& subtitle = std::nullopt,
             const std::optional<QColor>& tint = std::nullopt, QWidget* parent = nullptr);

    QString title() const;
    QString value() const;
    void setValue(const QString& value);
    std::optional<QString> extra() const;
    std::optional<QString> subtitle() const;

    FitLabel* valueLabel() const { return m_value; }
    FitLabel* extraLabel() const { return m_extra; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FitLabel* m_title;
    FitLabel* m_value;
    FitLabel* m_extra = nullptr;
    FitLabel* m_subtitle = nullptr;
};
