#pragma once

#include "model/core/Clock.h"
#include "model/core/Fields.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// Time logged on a project; kept inside the project it belongs to.
struct TimeEntry {
    QUuid id;
    QDateTime date; // when the work was done; a timer's start
    double hours = 0;
    QString note;
    std::optional<QUuid> memberId;
    std::optional<QUuid> taskId;
    bool billable = false;
    std::optional<QUuid> invoiceId; // present exactly while it is billed on that invoice

    // Billable is the caller's choice: new time is billable unless the project is non-billable.
    static TimeEntry create(double hours, const QString& note, bool billable,
                            std::optional<QDateTime> date = std::nullopt) {
        return {QUuid::createUuid(),
                date.value_or(Clock::now()),
                hours,
                note,
                std::nullopt,
                std::nullopt,
                billable,
                std::nullopt};
    }

    static auto fields() {
        using E = TimeEntry;
        return fieldList(field("id", &E::id),
                         field("date", &E::date),
                         field("hours", &E::hours),
                         field("note", &E::note),
                         field("memberId", &E::memberId),
                         field("taskId", &E::taskId),
                         field("billable", &E::billable),
                         field("invoiceId", &E::invoiceId));
    }
};
