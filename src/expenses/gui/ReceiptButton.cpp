/*
 * Shows either an attach link or an open button, decided once from the expense passed in. The
 * widget doesn't listen to the store, so after a receipt is attached its owner has to build a new
 * one to show the paperclip. Clicks pass the kept project id and expense on to ReceiptActions.
 */
#include "expenses/gui/ReceiptButton.h"

#include "expenses/gui/ReceiptActions.h"
#include "model/core/Fmt.h"
#include "store/core/Store.h"
#include "ui/gui/AppLink.h"
#include "ui/gui/Theme.h"
#include "ui/gui/ThemedIcon.h"
#include "ui/gui/Ui.h"

#include <QHBoxLayout>
#include <QToolButton>

ReceiptButton::ReceiptButton(Store& store, const QUuid& projectId, const Expense& expense, QWidget* parent)
    : QWidget(parent), m_store(store), m_projectId(projectId), m_expense(expense) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (!expense.receipt) {
        m_attach = new AppLink(QStringLiteral("Attach\u2026"), this);
        m_attach->setFont(Theme::font(Theme::TextStyle::caption, font()));
        m_attach->setToolTip(QStringLiteral("Attach the receipt or invoice: a photo or a PDF"));
        row->addWidget(m_attach);
        connect(m_attach, &QAbstractButton::clicked, this,
                [this] { ReceiptActions::attachTo(window(), m_store, m_projectId, m_expense.id); });
        // m_open stays null on this path, as m_attach does on the other.
        return;
    }
    m_open = new QToolButton(this);
    m_open->setAutoRaise(true);
    m_open->setIcon(ThemedIcon::make(QStringLiteral("paperclip"), Theme::secondary));
    m_open->setAccessibleName(QStringLiteral("Open receipt or invoice"));
    m_open->setToolTip(QStringLiteral("Open ") + Fmt::named(expense.receipt->name));
    Ui::handCursor(m_open);
    row->addWidget(m_open);
    // The receipt can be dereferenced here because this path needs one, and m_expense is the
    // widget's own copy.
    connect(m_open, &QToolButton::clicked, this,
            [this] { ReceiptActions::open(m_store, m_projectId, *m_expense.receipt); });
}
