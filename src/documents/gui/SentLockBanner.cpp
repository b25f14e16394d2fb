/*
 * Tells the user why a sent document is locked, and offers the unlocking and the renewal of its
 * frozen details. What is shown derives from the sent date, the unlocked flag and the "Use current
 * details" action, which refresh() puts into the widgets. With a store, follow() reads the record
 * at the start and on reported changes, sets the date and the action, and ends in refresh() by way
 * of setUseCurrent(). Unlocking is state of this widget alone: it is announced by
 * unlockedChanged() and not written to the store.
 */
#include "documents/gui/SentLockBanner.h"

#include "documents/core/DocumentDate.h"
#include "documents/core/SentDocuments.h"
#include "store/core/RecordEdit.h"
#include "ui/gui/Icons.h"
#include "ui/gui/ShownChanges.h"
#include "ui/gui/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The text takes all the spare width, which keeps the button at the trailing edge.
QHBoxLayout* row(QWidget* owner, QLabel* icon, QLabel* text, QPushButton* button) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addWidget(text, 1, Qt::AlignVCenter);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    return layout;
}

QLabel* sentence(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::font(Theme::TextStyle::callout, label->font()));
    // The sentence's own width is ignored, so a long one wraps in the room it gets instead of
    // widening the editor.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(120);
    return label;
}

} // namespace

SentLockBanner::SentLockBanner(const QString& what, const std::optional<QDateTime>& sent, QWidget* parent)
    : QWidget(parent), m_what(what), m_sent(sent), m_icon(new QLabel(this)), m_message(sentence(this)),
      m_toggle(new QPushButton(this)), m_changedRow(new QWidget(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* first = new QWidget(this);
    row(first, m_icon, m_message, m_toggle);
    column->addWidget(first);

    // Made here and not in the initializer list, but still before the refresh() at the end, which
    // sets its pixmap.
    m_changedIcon = new QLabel(m_changedRow);
    auto* changed = sentence(m_changedRow);
    changed->setText(changedText(what));
    auto* useCurrent = new QPushButton(QStringLiteral("Use current details"), m_changedRow);
    useCurrent->setObjectName(QStringLiteral("useCurrentDetails"));
    row(m_changedRow, m_changedIcon, changed, useCurrent);
    column->addWidget(m_changedRow);

    m_icon->setObjectName(QStringLiteral("lockSymbol"));
    m_toggle->setObjectName(QStringLiteral("lockToggle"));
    connect(m_toggle, &QPushButton::clicked, this, [this] { setUnlocked(!m_unlocked); });
    // The action is looked up at the click, so setUseCurrent() can replace or clear it without
    // connecting again.
    connect(useCurrent, &QPushButton::clicked, this, [this] {
        if (m_useCurrent)
            m_useCurrent();
    });
    refresh();
}

SentLockBanner::SentLockBanner(Store& store, DocumentKind kind, const QUuid& id, QWidget* parent)
    : SentLockBanner(kind == DocumentKind::invoice ? QStringLiteral("invoice") : QStringLiteral("quote"),
                     std::nullopt, parent) {
    m_store = &store;
    m_kind = kind;
    m_id = id;
    new ShownChanges(store, this, StoreChange::all, [this](const StoreChange&) { follow(); });
    // Fills the banner from the record at once, since the delegated constructor knew no sent date
    // and the callback waits for a change.
    follow();
}

// Being unlocked decides first, whatever the date. A locked quote without a date reads "This quote
// was accepted, so it's locked to match your client's copy."
QString SentLockBanner::message(const QString& what, const std::optional<QDateTime>& sent, bool unlocked) {
    if (unlocked)
        return QStringLiteral("Unlocked. If you change this ") + what +
               QStringLiteral(", send your client the new copy.");
    return QStringLiteral("This ") + what + QStringLiteral(" was ") +
           (sent ? QStringLiteral("marked as sent on ") + DocumentDate::abbreviatedDate(*sent)
                 : QStringLiteral("accepted")) +
           QStringLiteral(", so it's locked to match your client's copy.");
}

QString SentLockBanner::changedText(const QString& what) {
    return QStringLiteral("Names, addresses or bank details have changed since this ") + what +
           QStringLiteral(" was sent.");
}

void SentLockBanner::setUnlocked(bool unlocked) {
    // Setting the same state again announces nothing. On a real change the banner is brought up to
    // date before the signal, so its listeners find the new text in place.
    if (m_unlocked == unlocked)
        return;
    m_unlocked = unlocked;
    refresh();
    Q_EMIT unlockedChanged(unlocked);
}

void SentLockBanner::setSent(const std::optional<QDateTime>& sent) {
    m_sent = sent;
    refresh();
}

void SentLockBanner::setUseCurrent(std::function<void()> action) {
    m_useCurrent = std::move(action);
    refresh();
}

void SentLockBanner::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The symbols are tinted for one palette: a theme switch tints them again.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void SentLockBanner::refresh() {
    m_changedIcon->setPixmap(Icons::tinted(QStringLiteral("person.text.rectangle"), 16,
                                           Theme::secondary(palette()), devicePixelRatioF()));
    m_icon->setPixmap(m_unlocked
                          ? Icons::tinted(QStringLiteral("lock.open.fill"), 16,
                                          Theme::status(StatusColor::orange, palette()), devicePixelRatioF())
                          : Icons::tinted(QStringLiteral("lock.fill"), 16, Theme::secondary(palette()),
                                          devicePixelRatioF()));
    m_message->setText(message());
    m_toggle->setText(m_unlocked ? QStringLiteral("Lock") : QStringLiteral("Unlock to edit"));
    // Both are needed: a locked document doesn't offer the row even when its details are out of
    // date.
    const bool offered = m_unlocked && bool(m_useCurrent);
    // Hiding the focused "Use current details" would pass the focus on to the next field, with its
    // text selected for the next key to replace: it stays on the banner instead.
    if (!offered && m_changedRow->isAncestorOf(QApplication::focusWidget()))
        m_toggle->setFocus(Qt::OtherFocusReason);
    m_changedRow->setVisible(offered);
}

// Copies what the record says into the banner. When the id finds no record, `gone` stays false and
// the details stay empty, so the banner hides and the action is cleared.
void SentLockBanner::follow() {
    if (!m_store)
        return;
    const Database& db = m_store->db();
    std::optional<SentDetails> details;
    bool gone = false;
    if (m_kind == DocumentKind::invoice) {
        if (const Invoice* invoice = db.invoices.byId(m_id)) {
            gone = invoice->sentAt.has_value();
            m_sent = invoice->sentAt;
            details = invoice->sentDetails;
        }
    } else if (const Quote* quote = db.quotes.byId(m_id)) {
        // The date alone doesn't settle it for a quote: one accepted without being sent has none,
        // and message() then says "accepted".
        gone = SentDocuments::hasGone(*quote);
        m_sent = quote->sentAt;
        details = quote->sentDetails;
    }
    setVisible(gone);
    std::function<void()> action;
    // The action exists only while brought() has something to give for the current workspace.
    if (details && details->brought(db)) {
        // The action holds copies and a guarded pointer instead of the banner, so it depends on
        // neither the banner nor the store still being there.
        QPointer<Store> store = m_store;
        const DocumentKind kind = m_kind;
        const QUuid id = m_id;
        action = [store, kind, id] {
            if (!store)
                return;
            // The details as the workspace has them now; an edit that finds nothing new writes nothing.
            const Database& current = store->db();
            // Starts from the details in the record at the time of the click, not from those
            // follow() read earlier. It is generic because invoices and quotes both carry
            // sentDetails.
            const auto bringUp = [&](auto& document) {
                if (document.sentDetails)
                    if (const auto fresh = document.sentDetails->brought(current))
                        document.sentDetails = fresh;
            };
            if (kind == DocumentKind::invoice)
                RecordEdit::edit(*store, &Database::invoices, id, bringUp);
            else
                RecordEdit::edit(*store, &Database::quotes, id, bringUp);
        };
    }
    // Passed on even when empty, which removes an earlier action; the refresh() inside also shows
    // the date set above.
    setUseCurrent(action);
}
