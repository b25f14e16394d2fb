/*
 * Lays out a warning symbol, a sentence and a button in one row. The sentence is composed once
 * from the document kind and the number, and the button does nothing itself but run the caller's
 * callback. Changing the number and removing the row are left to the caller.
 */
#include "ui/gui/DuplicateNumberWarning.h"

#include "ui/gui/FitLabel.h"
#include "ui/gui/SymbolImage.h"
#include "ui/gui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int duplicateNumberWarningSymbolSize = 16;
} // namespace

DuplicateNumberWarning::DuplicateNumberWarning(const QString& what, const QString& number,
                                               const QString& next, std::function<void()> use,
                                               QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(
        SymbolImage::tinted(QStringLiteral("exclamationmark.triangle.fill"), duplicateNumberWarningSymbolSize,
                            Theme::status(StatusColor::orange, palette()), devicePixelRatioF()));
    symbol->setFixedSize(duplicateNumberWarningSymbolSize, duplicateNumberWarningSymbolSize);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    m_text = new FitLabel(message(what, number), this);
    m_text->setTextStyle(Theme::TextStyle::callout);
    // The stretch factor gives the text all the spare width, so the button sits at the row's right
    // end.
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    m_use = new QPushButton(QStringLiteral("Use ") + next, this);
    row->addWidget(m_use, 0, Qt::AlignVCenter);
    // The callback is moved into the lambda and lives as long as the connection. An empty one is
    // allowed and makes the click do nothing, where calling it would throw.
    connect(m_use, &QPushButton::clicked, this, [use = std::move(use)] {
        if (use)
            use();
    });
}

QString DuplicateNumberWarning::message(const QString& what, const QString& number) {
    // For example, "invoice" and "12" give "Another invoice is already numbered 12."
    return QStringLiteral("Another ") + what + QStringLiteral(" is already numbered ") + number +
           QLatin1Char('.');
}

QString DuplicateNumberWarning::text() const {
    return m_text->text();
}
