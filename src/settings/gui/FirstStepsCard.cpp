/*
 * Builds a card of three numbered steps, each with buttons that navigate to a record, and keeps it
 * in line with the database. The constructor makes the rows through makeStep, which fills m_steps,
 * and only then connects to Store::changed and calls refresh, because refresh uses the widgets of
 * all three steps. refresh works out which steps are done and keeps the answer in Step::done.
 * paintIcons draws from that flag alone, so a palette change can redraw the icons without reading
 * the database again.
 */
#include "settings/gui/FirstStepsCard.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "nav/core/NavModel.h"
#include "settings/core/FirstSteps.h"
#include "store/core/Store.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/Divider.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/SymbolImage.h"
#include "ui/gui/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int firstStepsIconSide = 22; // the title2 text size

// Takes a palette and gives a colour, as Theme::secondary does, so refresh can hand either one to
// a title as its colour role.
QColor firstStepsPrimaryText(const QPalette& palette) {
    return palette.color(QPalette::WindowText);
}
} // namespace

FirstStepsCard::FirstStepsCard(Store& store, NavModel& nav, QWidget* parent)
    : Card(QStringLiteral("First steps"), nullptr, nullptr, parent), m_store(store), m_nav(nav) {
    m_hide = new AppLink(QStringLiteral("Hide"), this);
    m_hide->setToolTip(QStringLiteral("Hide this list"));
    // The click leaves the card's visibility alone: refresh decides that from the database when
    // the store reports a change.
    connect(m_hide, &QAbstractButton::clicked, this, [this] { FirstSteps::hide(m_store); });
    setTrailing(m_hide);

    auto* content = new QWidget(this);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);

    // The strip of buttons is made before its row exists, so content is only its first parent;
    // makeStep moves it into the row.
    auto* clientButtons = new QWidget(content);
    // The clock is read inside the lambda, so the client gets the time of the click and not the
    // time the card was built.
    connect(addButton(clientButtons, QStringLiteral("Add client")), &QPushButton::clicked, this,
            [this] { m_nav.navigate(FirstSteps::client(m_store, Clock::now())); });
    rows->addWidget(makeStep(1, QStringLiteral("Add a client"),
                             QStringLiteral("Their name, address and a contact to email."), clientButtons));
    rows->addWidget(new Divider(content));

    auto* workButtons = new QWidget(content);
    connect(addButton(workButtons, QStringLiteral("New project")), &QPushButton::clicked, this,
            [this] { m_nav.navigate(FirstSteps::project(m_store, Clock::now())); });
    connect(addButton(workButtons, QStringLiteral("New quote")), &QPushButton::clicked, this,
            [this] { m_nav.navigate(FirstSteps::quote(m_store)); });
    rows->addWidget(makeStep(2, QStringLiteral("Create a project or a quote"),
                             QStringLiteral("Start a project if the work is agreed, or send a quote first."),
                             workButtons));
    rows->addWidget(new Divider(content));

    auto* invoiceButtons = new QWidget(content);
    connect(addButton(invoiceButtons, QStringLiteral("New invoice")), &QPushButton::clicked, this,
            [this] { m_nav.navigate(FirstSteps::invoice(m_store, Clock::now())); });
    rows->addWidget(makeStep(3, QStringLiteral("Send an invoice"),
                             QStringLiteral("Create it, check the preview, then email it as a PDF."),
                             invoiceButtons));
    setContent(content);

    // The signal reports only later changes, so the first state has to be set by a direct call.
    // Both come last, when m_steps is full.
    connect(&store, &Store::changed, this, &FirstStepsCard::refresh);
    refresh();
}

// The first call for a strip gives it a layout; a later call finds that layout and appends to it.
// This is how "New project" and "New quote" come to stand side by side in the order of the calls.
QPushButton* FirstStepsCard::addButton(QWidget* row, const QString& text) {
    auto* line = qobject_cast<QHBoxLayout*>(row->layout());
    if (!line) {
        line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
    }
    auto* button = new QPushButton(text, row);
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter could then
    // press it.
    button->setAutoDefault(false);
    line->addWidget(button);
    return button;
}

// Steps are numbered from 1 but stored from 0, so number 3 fills m_steps[2]; a number outside 1 to
// 3 makes at() throw. The Step keeps plain pointers to widgets that their Qt parents own. The
// title gets no colour here, since that depends on progress and is left to refresh.
QWidget* FirstStepsCard::makeStep(int number, const QString& title, const QString& detail, QWidget* buttons) {
    Step& step = m_steps.at(size_t(number - 1));
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    step.icon = new QLabel(row);
    step.icon->setFixedSize(firstStepsIconSide, firstStepsIconSide);
    line->addWidget(step.icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    step.title = new FitLabel(title, row);
    step.title->setTextStyle(Theme::TextStyle::body, QFont::Medium);
    step.detail = new FitLabel(detail, row);
    step.detail->setTextStyle(Theme::TextStyle::callout);
    step.detail->setColorRole(&Theme::secondary);
    texts->addWidget(step.title);
    texts->addWidget(step.detail);
    line->addLayout(texts, 1);
    step.buttons = buttons;
    buttons->setParent(row);
    line->addWidget(buttons, 0, Qt::AlignVCenter);
    return row;
}

// Searches all descendants of the card, since the buttons sit several widgets deep. The text must
// match exactly; null means no button has it.
QPushButton* FirstStepsCard::button(const QString& text) const {
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

void FirstStepsCard::refresh() {
    const Database& db = m_store.db();
    // Hidden for good, or every step done: no work beyond that answer.
    const bool shown = FirstSteps::shows(db);
    // A hidden card returns before its rows are updated, so they may be out of date while out of
    // sight. The call that shows the card again goes on to update them.
    setVisible(shown);
    if (!shown)
        return;
    const FirstSteps::Progress progress(db);
    // The order must match the numbers given to makeStep: client, then project or quote, then
    // invoice.
    const std::array<bool, 3> done{progress.clientAdded, progress.workStarted, progress.invoiceSent};
    for (size_t i = 0; i < m_steps.size(); ++i) {
        Step& step = m_steps[i];
        step.done = done[i];
        step.title->setColorRole(step.done ? FitLabel::ColorRole(&Theme::secondary)
                                           : FitLabel::ColorRole(&firstStepsPrimaryText));
        // The icon is a picture, so its state is also given in words. With done = {true, false,
        // false} the names are "Done", "Step 2" and "Step 3", and only the first step loses its
        // buttons.
        step.icon->setAccessibleName(step.done ? QStringLiteral("Done")
                                               : QStringLiteral("Step ") + QString::number(i + 1));
        step.buttons->setVisible(!step.done);
    }
    paintIcons();
}

// The colours are fixed in the pixmaps when they are made, so this must run again whenever
// Step::done or the palette changes. An open step takes the symbol of its number: index 1 gives
// "2.circle".
void FirstStepsCard::paintIcons() {
    const qreal ratio = devicePixelRatioF();
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const Step& step = m_steps[i];
        step.icon->setPixmap(
            step.done ? SymbolImage::tinted(QStringLiteral("checkmark.circle.fill"), firstStepsIconSide,
                                            Theme::status(StatusColor::green, palette()), ratio)
                      : SymbolImage::tinted(QString::number(i + 1) + QStringLiteral(".circle"),
                                            firstStepsIconSide, Theme::secondary(palette()), ratio));
    }
}

void FirstStepsCard::changeEvent(QEvent* event) {
    Card::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintIcons();
}
