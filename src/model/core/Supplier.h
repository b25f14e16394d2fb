/*
 * Describes a saved supplier as a plain aggregate: create() gives it a fresh id and the current
 * time, and fields() pairs each member with its key.
 */
#pragma once

#include "model/core/Clock.h"
#include "model/core/Fields.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

TAMREL_LABELLED(SupplierKind, supplier, subcontractor)

// A saved supplier or subcontractor (workspace list "suppliers").
struct Supplier {
    QUuid id;
    QString name;
    SupplierKind kind = SupplierKind::subcontractor;
    QString contact; // contact person
    QString email;
    QString phone;
    QString website;
    QString notes;
    QDateTime createdAt;

    static Supplier create(const QString& name = {}, SupplierKind kind = SupplierKind::subcontractor) {
        // The values are matched to the members by position, so a member that is added or moved
        // above needs the same change here; the five empty braces are contact, email, phone,
        // website and notes.
        return {QUuid::createUuid(), name, kind, {}, {}, {}, {}, {}, Clock::now()};
    }

    static auto fields() {
        using S = Supplier;
        return fieldList(
            field("id", &S::id),           field("name", &S::name),   field("kind", &S::kind),
            field("contact", &S::contact), field("email", &S::email), field("phone", &S::phone),
            field("website", &S::website), field("notes", &S::notes), field("createdAt", &S::createdAt));
    }
};
