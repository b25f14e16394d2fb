#include "model/core/RecurringInvoice.h"

#include "model/core/Clock.h"

#include <algorithm>

QString label(Frequency frequency) {
    QString text = rawValue(frequency);
    text[0] = text[0].toUpper();
    return text;
}

int months(Frequency frequency) {
    switch (frequency) {
    case Frequency::monthly:
        return 1;
    case Frequency::quarterly:
        return 3;
    case Frequency::yearly:
        break;
    }
    return 12;
}

RecurringInvoice RecurringInvoice::create() {
    RecurringInvoice recurring;
    recurring.id = QUuid::createUuid();
    recurring.nextDate = Clock::now();
    return recurring;
}

bool RecurringInvoice::isReadyToInvoice() const {
    return clientId && LineTotals::subtotal(lines) > 0;
}

void RecurringInvoice::advance() {
    if (!nextDate.isValid())
        return;
    const QDateTime current = nextDate.toLocalTime();
    const int day = current.date().day();

    // A date that is neither on the anchor day nor on a short month's last day standing in for it
    // was moved by hand: its day becomes the new anchor.
    if (!anchorDay || day != std::min(*anchorDay, qint64(current.date().daysInMonth())))
        anchorDay = day;

    // Adding months keeps the local time of day and falls back to the last day of a short month.
    const QDateTime stepped = current.addMonths(months(frequency));
    if (!stepped.isValid())
        return;
    const int target = int(std::min(*anchorDay, qint64(stepped.date().daysInMonth())));
    const QDateTime onAnchor = stepped.addDays(target - stepped.date().day());
    nextDate = (onAnchor.isValid() ? onAnchor : stepped).toUTC();
}
