#pragma once

#include "model/core/Fields.h"
#include "model/core/InvoiceLine.h"
#include "model/core/Settings.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

TAMREL_LABELLED(Frequency, monthly, quarterly, yearly)

QString label(Frequency frequency);
// Calendar months per step: 1, 3 or 12.
int months(Frequency frequency);

// A template from which a draft invoice is made every few months.
struct RecurringInvoice {
    QUuid id;
    QString name;
    std::optional<QUuid> clientId;
    std::optional<QUuid> projectId;
    QList<InvoiceLine> lines;
    QString notes;
    InvoiceTemplate template_ = InvoiceTemplate::classic; // "template" in JSON
    Frequency frequency = Frequency::monthly;
    QDateTime nextDate;
    std::optional<QDateTime> endDate; // last date on which the template runs
    bool active = true;
    bool autoOpenEmail = false; // kept as stored; nothing acts on it
    // The day of the month the drafts fall on (1 to 31); absent until the first step. Kept as
    // stored: advance() reads any value through the month's length.
    std::optional<qint64> anchorDay;

    // A new, empty template: a new id, next date now, running.
    static RecurringInvoice create();

    // A client and lines worth more than 0 before tax.
    bool isReadyToInvoice() const;
    // Moves nextDate on by one step in the local calendar, keeping the anchor day of the month.
    void advance();

    static auto fields() {
        using R = RecurringInvoice;
        return fieldList(field("id", &R::id),
                         field("name", &R::name),
                         field("clientId", &R::clientId),
                         field("projectId", &R::projectId),
                         field("lines", &R::lines),
                         field("notes", &R::notes),
                         field("template", &R::template_),
                         field("frequency", &R::frequency),
                         field("nextDate", &R::nextDate),
                         field("endDate", &R::endDate),
                         field("active", &R::active),
                         field("autoOpenEmail", &R::autoOpenEmail),
                         field("anchorDay", &R::anchorDay));
    }
};
