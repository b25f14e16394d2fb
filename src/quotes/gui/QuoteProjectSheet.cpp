#include "quotes/gui/QuoteProjectSheet.h"

#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"
#include "nav/core/NavModel.h"
#include "projects/core/PaymentSplit.h"
#include "quotes/core/QuoteList.h"
#include "quotes/core/Quotes.h"
#include "store/core/Store.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/OptionalDatePicker.h"
#include "ui/gui/SegmentedPicker.h"
#include "ui/gui/SheetButtons.h"
#include "ui/gui/Theme.h"
#include "ui/gui/WideFormStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int navigateDelayMs = 200;

QLabel* valueLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QString shortDay(const QDateTime& date) {
    return QLocale().toString(date.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}
} // namespace

QuoteProjectSheet::QuoteProjectSheet(Store& store, NavModel& nav, const Quote& quote, QWidget* parent)
    : QDialog(parent), m_store(store), m_nav(nav), m_quote(quote) {
    setWindowTitle(QStringLiteral("Create project"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(680);
    const Database& db = store.db();
    const Settings& settings = db.settings;
    const QString currency = quote.currency(settings);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* form = new WideFormStyle(this);
    column->addWidget(form, 1);

    FormSection* first =
        form->addSection(QStringLiteral("Turn quote ") + quote.number + QStringLiteral(" into a project"));
    m_name = new QLineEdit(Quotes::proposedProjectName(db, quote));
    first->addRow(QStringLiteral("Project name"), m_name);
    first->addRow(QStringLiteral("Client"), valueLabel(QuoteList::clientName(quote, db)));
    const QString budgetTitle = quote.vatTotal() != 0 ? QStringLiteral("Budget (quote excluding ") +
                                                            TaxName::taxWord(settings) + QLatin1Char(')')
                                                      : QStringLiteral("Budget");
    first->addRow(budgetTitle, valueLabel(Fmt::money(quote.subtotal(), currency)));
    if (currency != settings.currencyCode) {
        m_warning = new QLabel(
            QStringLiteral("This quote is in ") + currency +
            QStringLiteral(", but projects use the currency in Settings (") + settings.currencyCode +
            QStringLiteral("). The amounts aren't converted, so change the budget and payments "
                           "afterwards."));
        m_warning->setTextFormat(Qt::PlainText);
        m_warning->setWordWrap(true);
        m_warning->setFont(Theme::font(Theme::TextStyle::caption, QApplication::font()));
        QPalette orange = m_warning->palette();
        orange.setColor(QPalette::WindowText, Theme::status(StatusColor::orange, orange));
        m_warning->setPalette(orange);
        first->addRow(m_warning);
    }
    const QDateTime now = Clock::now();
    m_start = new QDateEdit(now.toLocalTime().date());
    m_start->setCalendarPopup(true);
    m_start->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    auto* startRow = new QWidget;
    auto* startLayout = new QHBoxLayout(startRow);
    startLayout->setContentsMargins(0, 0, 0, 0);
    startLayout->addWidget(m_start);
    startLayout->addStretch(1);
    first->addRow(QStringLiteral("Start"), startRow);
    m_due = new OptionalDatePicker(QStringLiteral("Due date"), DayRules::adding(now, 42),
                                   QStringLiteral("Ongoing"));
    first->addRow(m_due->label(), m_due);

    const Invoice* live = Quotes::liveInvoice(db, quote);
    if (live) {
        FormSection* payment = form->addSection(QStringLiteral("Payment"));
        const QString invoiceCurrency = live->currency(settings);
        m_invoiceRow = valueLabel(live->number + QStringLiteral(" \u00B7 ") +
                                  Fmt::money(live->total(), invoiceCurrency));
        payment->addRow(QStringLiteral("Invoice"), m_invoiceRow);
        payment->setFooter(
            QStringLiteral("You've already invoiced this quote in full, so no deposit invoice is needed. "
                           "The invoice is linked to the project."));
    } else {
        m_schedule = form->addSection(QStringLiteral("Payment schedule"));
        QStringList titles;
        for (const QString& pattern : PaymentSplit::patterns())
            titles << (pattern == u"100" ? QStringLiteral("In full") : pattern);
        m_patterns = new SegmentedPicker(titles);
        m_patterns->setCurrentIndex(int(PaymentSplit::patterns().indexOf(m_pattern)));
        connect(m_patterns, &SegmentedPicker::chosen, this,
                [this](int index) { setPattern(PaymentSplit::patterns().at(index)); });
        m_schedule->addRow(QStringLiteral("Payments"), m_patterns);
        m_previewHolder = new QWidget;
        m_previewLayout = new QVBoxLayout(m_previewHolder);
        m_previewLayout->setContentsMargins(0, 0, 0, 0);
        m_previewLayout->setSpacing(0);
        m_schedule->addRow(m_previewHolder);
        m_deposit = new QCheckBox;
        m_deposit->setChecked(true);
        m_schedule->addRow(m_deposit);
        m_schedule->setFooter(QStringLiteral("The quote is marked accepted. You can change the schedule "
                                             "later on the project's Payments tab."));
        connect(m_start, &QDateEdit::dateChanged, this, &QuoteProjectSheet::refreshPreview);
        connect(m_due, &OptionalDatePicker::dateEdited, this, &QuoteProjectSheet::refreshPreview);
    }

    auto* buttons = new SheetButtons(this, QStringLiteral("Create project"));
    m_create = buttons->confirmButton();
    m_create->setEnabled(quote.subtotal() > 0);
    connect(m_create, &QPushButton::clicked, this, [this] { create(); });
    column->addWidget(buttons);
    resize(680, 620);
    refreshPreview();
}

void QuoteProjectSheet::setPattern(const QString& pattern) {
    m_pattern = pattern;
    if (m_patterns)
        m_patterns->setCurrentIndex(int(PaymentSplit::patterns().indexOf(pattern)));
    refreshPreview();
}

void QuoteProjectSheet::refreshPreview() {
    if (!m_schedule)
        return;
    while (QLayoutItem* item = m_previewLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Settings& settings = m_store.db().settings;
    const QString currency = m_quote.currency(settings);
    const QDateTime start =
        QDateTime(m_start->date(), Clock::now().toLocalTime().time(), Qt::LocalTime).toUTC();
    const auto payments = PaymentSplit::schedule(m_quote.subtotal(), m_pattern, start, m_due->date());
    for (const ScheduledPayment& payment : payments) {
        auto* row = new QWidget(m_previewHolder);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        auto* title = new QLabel(payment.label, row);
        title->setTextFormat(Qt::PlainText);
        QLabel* value = valueLabel(Fmt::money(payment.amount, currency) + QStringLiteral(" \u00B7 ") +
                                   shortDay(payment.dueDate));
        value->setParent(row);
        line->addWidget(title);
        line->addStretch(1);
        line->addWidget(value);
        m_previewLayout->addWidget(row);
    }
    m_deposit->setText(
        QStringLiteral("Create the ") +
        (payments.size() == 1 ? QStringLiteral("invoice") : QStringLiteral("deposit invoice")) +
        QStringLiteral(" now (as a draft)"));
}

QStringList QuoteProjectSheet::previewRows() const {
    QStringList out;
    if (m_invoiceRow)
        return {QStringLiteral("Invoice: ") + m_invoiceRow->text()};
    for (int i = 0; m_previewLayout && i < m_previewLayout->count(); ++i) {
        const QList<QLabel*> labels = m_previewLayout->itemAt(i)->widget()->findChildren<QLabel*>();
        if (labels.size() == 2)
            out << labels[0]->text() + QStringLiteral(": ") + labels[1]->text();
    }
    return out;
}

std::optional<Project> QuoteProjectSheet::create() {
    const QString name = m_name->text().isEmpty() ? QStringLiteral("New project") : m_name->text();
    const QDateTime start =
        QDateTime(m_start->date(), Clock::now().toLocalTime().time(), Qt::LocalTime).toUTC();
    const auto project = Quotes::projectFromQuote(m_store, m_quote.id, name, start, m_due->date(), m_pattern,
                                                  m_deposit ? m_deposit->isChecked() : false);
    accept();
    if (project) {
        QPointer<NavModel> nav = &m_nav;
        const QUuid id = project->id;
        // After the sheet has closed.
        QTimer::singleShot(navigateDelayMs, nav, [nav, id] {
            if (nav)
                nav->navigate(Route::project(id));
        });
    }
    return project;
}
