#pragma once

#include "model/core/Fields.h"
#include "model/core/ProjectFile.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

TAMREL_LABELLED(ExpenseCategory, stock, printing, software, hosting, travel, subcontractor, materials, other)

// How a recharged cost is taxed on the invoice: at the default rate after markup, or passed on
// at cost without tax as the client's agent.
TAMREL_LABELLED(ExpenseVATTreatment, chargeVAT, disbursement)

// A cost recorded against one project, kept in that project's expense list.
struct Expense {
    QUuid id; // also what an invoice line lists in its sources when it bills this expense
    QDateTime date;
    QString supplier; // the name as typed, kept even when linked to a saved supplier
    std::optional<QUuid> supplierId;
    QString description;
    ExpenseCategory category = ExpenseCategory::other;
    double cost = 0;    // the full amount paid, tax included
    double vatPaid = 0; // the reclaimable tax within `cost`
    bool rechargeable = true;
    ExpenseVATTreatment treatment = ExpenseVATTreatment::chargeVAT;
    std::optional<double> markupPercent; // absent: the studio default applies
    std::optional<ProjectFile> receipt;
    std::optional<QUuid> invoiceId; // present while the expense is billed
    std::optional<QUuid> memberId;
    QDateTime createdAt;

    static Expense create();

    // The net amount charged to the client, in whole cents: cost plus markup (own markup, else
    // the given default), or the cost alone for a disbursement.
    double chargeNet(double defaultMarkup) const;

    static auto fields() {
        using E = Expense;
        return fieldList(field("id", &E::id),
                         field("date", &E::date),
                         field("supplier", &E::supplier),
                         field("supplierId", &E::supplierId),
                         field("description", &E::description),
                         field("category", &E::category),
                         field("cost", &E::cost),
                         field("vatPaid", &E::vatPaid),
                         field("rechargeable", &E::rechargeable),
                         field("treatment", &E::treatment),
                         field("markupPercent", &E::markupPercent),
                         field("receipt", &E::receipt),
                         field("invoiceId", &E::invoiceId),
                         field("memberId", &E::memberId),
                         field("createdAt", &E::createdAt));
    }
};

// Display names.
QString label(ExpenseCategory category);
// The treatment's name with the workspace's tax word ("VAT", "GST", "Sales tax"…).
QString label(ExpenseVATTreatment treatment, const QString& tax);
