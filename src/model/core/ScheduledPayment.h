#pragma once

#include "model/core/Clock.h"
#include "model/core/Fields.h"
#include "model/core/TaxShare.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One instalment of a project's payment schedule.
struct ScheduledPayment {
    QUuid id;
    QString label;
    double amount = 0; // net amount to invoice
    QDateTime dueDate;
    std::optional<QUuid> invoiceId; // present exactly while it is billed on that invoice
    // How `amount` divides over tax rates; absent or empty means the default rate.
    std::optional<QList<TaxShare>> taxShares;

    static ScheduledPayment create(const QString& label = {}, double amount = 0,
                                   std::optional<QDateTime> dueDate = std::nullopt) {
        return {QUuid::createUuid(), label,       amount, dueDate.value_or(Clock::now()),
                std::nullopt,        std::nullopt};
    }

    static auto fields() {
        using P = ScheduledPayment;
        return fieldList(field("id", &P::id),
                         field("label", &P::label),
                         field("amount", &P::amount),
                         field("dueDate", &P::dueDate),
                         field("invoiceId", &P::invoiceId),
                         field("taxShares", &P::taxShares));
    }
};
