/*
 * Centres an empty state in the whole area and picks its wording by whether a filter is active.
 */
#include "ui/gui/EmptyResults.h"

#include "ui/gui/ContentUnavailableView.h"

#include <QVBoxLayout>

EmptyResults::EmptyResults(const QString& what, const QString& systemImage, bool filtered,
                           const QString& text, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // This stretch and the equal one below the view share the spare height, which centres it.
    column->addStretch(1);
    m_view =
        new ContentUnavailableView(title(what, filtered), systemImage, description(filtered, text), this);
    column->addWidget(m_view);
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QString EmptyResults::title(const QString& what, bool filtered) {
    // For "invoices" this gives "No matching invoices" or "No invoices yet".
    return filtered ? QStringLiteral("No matching ") + what
                    : QStringLiteral("No ") + what + QStringLiteral(" yet");
}

QString EmptyResults::description(bool filtered, const QString& text) {
    // The caller's text is used only without a filter.
    return filtered ? QStringLiteral("Try a different search or filter.") : text;
}
