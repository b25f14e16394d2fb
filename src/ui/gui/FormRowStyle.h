#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QWidget;

// The labelled row of every form: the label in a fixed 200-pixel column, the content in the
// rest, their first lines level.
namespace FormRowStyle {

inline constexpr int labelWidth = 200;
inline constexpr int spacing = 16;

// A plain-text label made for the label column.
QLabel* label(const QString& text, QWidget* parent);

// Lays out `label` and `content` as one row of `row`.
QBoxLayout* layout(QWidget* row, QLabel* label, QWidget* content);

} // namespace FormRowStyle
