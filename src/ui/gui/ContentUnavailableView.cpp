#include "ui/gui/ContentUnavailableView.h"

#include "ui/gui/FitLabel.h"
#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int symbolSize = 44;
constexpr int textWidth = 380;
} // namespace

ContentUnavailableView::ContentUnavailableView(const QString& title, const QString& systemImage,
                                               const QString& description, QWidget* parent)
    : QWidget(parent), m_systemImage(systemImage) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);

    m_symbol = new QLabel(this);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setFixedSize(symbolSize, symbolSize);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addSpacing(6);

    m_title = new FitLabel(title, this);
    m_title->setTextStyle(Theme::TextStyle::title2, QFont::Bold);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setMaximumWidth(textWidth);
    column->addWidget(m_title, 0, Qt::AlignHCenter);

    m_description = new FitLabel(description, this);
    m_description->setTextStyle(Theme::TextStyle::body);
    m_description->setColorRole(&Theme::secondary);
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setMaximumWidth(textWidth);
    column->addWidget(m_description, 0, Qt::AlignHCenter);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    updateSymbol();
}

QString ContentUnavailableView::title() const {
    return m_title->text();
}

QString ContentUnavailableView::description() const {
    return m_description->text();
}

void ContentUnavailableView::setTexts(const QString& title, const QString& description) {
    m_title->setText(title);
    m_description->setText(description);
}

void ContentUnavailableView::updateSymbol() {
    m_symbol->setPixmap(
        Icons::tinted(m_systemImage, symbolSize, Theme::secondary(palette()), devicePixelRatioF()));
}

void ContentUnavailableView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        updateSymbol();
    QWidget::changeEvent(event);
}
