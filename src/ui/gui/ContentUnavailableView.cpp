/*
 * Stacks a tinted symbol, a bold title and a secondary-coloured description in one centred column.
 * The labels hold the texts themselves, so the getters read from them and setTexts() writes to
 * them. The symbol is a pixmap with its colour baked in, so it is rendered once at construction
 * and again on each palette change.
 */
#include "ui/gui/ContentUnavailableView.h"

#include "ui/gui/FitLabel.h"
#include "ui/gui/Icons.h"
#include "ui/gui/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Used for both the label's fixed size and the rendered pixmap, so the two match.
constexpr int contentUnavailableSymbolSize = 44;
constexpr int contentUnavailableTextWidth = 380;

// Wrapping text is centred between two stretches, not by an alignment: a column works out an
// item's height for its whole width, and an alignment then narrows the item to its preferred
// width, where the text needs more lines than that height holds.
void addCentred(QVBoxLayout* column, QWidget* text) {
    // Created without a parent; addLayout() below hands it to the column, which owns it from then
    // on.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(text);
    row->addStretch(1);
    column->addLayout(row);
}
} // namespace

ContentUnavailableView::ContentUnavailableView(const QString& title, const QString& systemImage,
                                               const QString& description, QWidget* parent)
    : QWidget(parent), m_systemImage(systemImage) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);

    m_symbol = new QLabel(this);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setFixedSize(contentUnavailableSymbolSize, contentUnavailableSymbolSize);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addSpacing(6);

    m_title = new FitLabel(title, this);
    m_title->setTextStyle(Theme::TextStyle::title2, QFont::Bold);
    m_title->setAlignment(Qt::AlignHCenter);
    // Caps the line length: in a wider view the stretches beside the text take the rest, in a
    // narrower one the text gets less than this width.
    m_title->setMaximumWidth(contentUnavailableTextWidth);
    addCentred(column, m_title);

    m_description = new FitLabel(description, this);
    m_description->setTextStyle(Theme::TextStyle::body);
    // Passes the function that derives the colour from a palette, not a colour worked out now.
    m_description->setColorRole(&Theme::secondary);
    m_description->setAlignment(Qt::AlignHCenter);
    m_description->setMaximumWidth(contentUnavailableTextWidth);
    addCentred(column, m_description);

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
    // The device pixel ratio is passed along so the symbol can be rendered for the screen's real
    // resolution.
    m_symbol->setPixmap(Icons::tinted(m_systemImage, contentUnavailableSymbolSize,
                                      Theme::secondary(palette()), devicePixelRatioF()));
}

void ContentUnavailableView::changeEvent(QEvent* event) {
    // Rendering again is the only way the symbol takes on a new theme's colour, since a pixmap
    // doesn't follow the palette.
    if (event->type() == QEvent::PaletteChange)
        updateSymbol();
    QWidget::changeEvent(event);
}
