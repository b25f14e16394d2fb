/*
 * Shows unpaid invoices grouped by age as a grid of one row per bucket. The buckets are worked out
 * once, in the constructor, and the labels are filled from them there, so changed invoices need a
 * new view.
 */
#include "invoicing/gui/AgingView.h"

#include "ui/gui/FitLabel.h"
#include "ui/gui/Theme.h"

#include <QGridLayout>

AgingView::AgingView(const QList<Invoice>& invoices, const QString& homeCurrency, const QDateTime& now,
                     QWidget* parent)
    : QWidget(parent), m_buckets(ReceivablesAging::buckets(invoices, homeCurrency, now)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    // Column 1 holds nothing and takes the spare width, which keeps counts and amounts at the
    // right edge.
    grid->setColumnStretch(1, 1);
    // The texts are made for all buckets together and matched to them by row; value() gives an
    // empty text should a row have none.
    const QStringList amounts = ReceivablesAging::amountTexts(m_buckets);
    int row = 0;
    for (const ReceivablesAging::Bucket& bucket : m_buckets) {
        auto* label = new FitLabel(bucket.label, this);
        label->setMaxLines(1);
        grid->addWidget(label, row, 0);
        auto* count = new FitLabel(QString::number(bucket.invoices.size()), this);
        count->setMaxLines(1);
        count->setAlignment(Qt::AlignRight);
        count->setColorRole([](const QPalette& palette) { return Theme::secondary(palette); });
        grid->addWidget(count, row, 2);
        auto* amount = new FitLabel(amounts.value(row), this);
        amount->setObjectName(QStringLiteral("amount"));
        amount->setMaxLines(1);
        amount->setAlignment(Qt::AlignRight);
        amount->setMinimumWidth(100);
        if (bucket.alarming())
            amount->setColorRole(
                [](const QPalette& palette) { return Theme::status(StatusColor::red, palette); });
        grid->addWidget(amount, row, 3);
        ++row;
    }
}
