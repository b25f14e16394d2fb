/*
 * Shows a small card with a title, a caption, a link and a close button. The constructor lays it
 * out and decides once, through showsCard, whether it is visible; closing it records the dismissal
 * in the settings and hides it. The close button lies outside the layout, so resizeEvent places
 * it, and its icon is a tinted image that is made again when the palette changes.
 */
#include "settings/gui/TeamsCard.h"

#include "model/core/Clock.h"
#include "settings/core/TamrelTeams.h"
#include "ui/core/Opener.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/SymbolImage.h"
#include "ui/gui/Theme.h"
#include "ui/gui/Ui.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QSettings>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int teamsCardPadding = 10;
constexpr int teamsCloseSide = 16;
} // namespace

TeamsCard::TeamsCard(Store& store, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(teamsCardPadding, teamsCardPadding, teamsCardPadding, teamsCardPadding);
    column->setSpacing(4);

    m_title = new FitLabel(QStringLiteral("Working with a team?"), this);
    m_title->setTextStyle(Theme::TextStyle::callout, QFont::DemiBold);
    // Keeps the title clear of the close button. The text ends 10 + 16 = 26 pixels from the card's
    // right edge, and the button starts 22 pixels from it, which leaves a gap of 4.
    m_title->setContentsMargins(0, 0, 16, 0);
    column->addWidget(m_title);

    m_caption =
        new FitLabel(QStringLiteral("Tamrel Teams, our online edition, lets everyone in your studio work "
                                    "together, and brings your studio data along."),
                     this);
    m_caption->setTextStyle(Theme::TextStyle::caption);
    m_caption->setColorRole(&Theme::secondary);
    m_caption->setMaxLines(4);
    column->addWidget(m_caption);

    m_more = new AppLink(QStringLiteral("Find out more"), this);
    QFont link = Theme::font(Theme::TextStyle::caption, font());
    link.setWeight(QFont::Medium);
    m_more->setFont(link);
    m_more->setToolTip(QLatin1String(TamrelTeams::url));
    // The store is held by reference, so it has to outlive the card.
    connect(m_more, &QAbstractButton::clicked, this,
            [&store] { Opener::open(store, QUrl(QLatin1String(TamrelTeams::url))); });
    column->addWidget(m_more, 0, Qt::AlignLeft);

    // Over the top-trailing corner of the text, outside the layout.
    m_close = new QToolButton(this);
    m_close->setAutoRaise(true);
    m_close->setFixedSize(teamsCloseSide, teamsCloseSide);
    m_close->setIconSize(QSize(10, 10));
    m_close->setToolTip(QStringLiteral("Hide this for good"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    Ui::handCursor(m_close);
    // The dismissal is recorded before hiding: hide() alone would last just as long as this
    // widget.
    connect(m_close, &QToolButton::clicked, this, [this] {
        QSettings settings;
        TamrelTeams::dismiss(settings);
        hide();
    });
    paintClose();

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const QSettings settings;
    // An explicit setVisible(false) also keeps the card hidden when its parent is shown later.
    setVisible(TamrelTeams::showsCard(settings, Clock::now(), qEnvironmentVariable("TAMREL_TEAMS_CARD"),
                                      QCoreApplication::arguments()));
}

// The colour and pixel ratio are baked into the image, so it doesn't follow the palette by itself.
void TeamsCard::paintClose() {
    m_close->setIcon(
        SymbolImage::tinted(QStringLiteral("xmark"), 10, Theme::secondary(palette()), devicePixelRatioF()));
}

void TeamsCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // On a card 200 wide the button goes to x = 200 - 10 - 16 + 4 = 178 and y = 6, so its right
    // and top edges are both 6 pixels from the card's.
    m_close->move(width() - teamsCardPadding - teamsCloseSide + 4, teamsCardPadding - 4);
    m_close->raise();
}

void TeamsCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintClose();
}

// The tints are taken from the palette on every paint, so unlike the icon they need no update in
// changeEvent.
void TeamsCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor secondary = Theme::secondary(palette());
    Theme::paintRounded(painter, QRectF(rect()), 8, Theme::withOpacity(secondary, 0.08),
                        Theme::withOpacity(secondary, 0.18));
}
