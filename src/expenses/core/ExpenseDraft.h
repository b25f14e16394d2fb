#pragma once

#include "model/core/Expense.h"

#include <QString>
#include <QUuid>

struct Database;
class Store;

// The expense sheet's working copy of one expense and its rules. Nothing reaches the workspace
// before save(); receipt files touched during the edit are dealt with here.
class ExpenseDraft {
public:
    ExpenseDraft(const QUuid& projectId, const Expense& expense);

    const QUuid& projectId() const { return m_projectId; }
    const Expense& expense() const { return m_expense; }
    Expense& expense() { return m_expense; }
    bool ownMarkup() const { return m_ownMarkup; }

    // Whether the project holds no expense with this id yet.
    bool isNew(const Database& db) const;
    // A cost above 0 and a description or a typed supplier (a space counts).
    bool canSave() const;

    // On: the expense's own markup, else the studio default. Off: the default applies again.
    void setOwnMarkup(const Database& db, bool on);

    QString header(const Database& db) const;       // "New expense" / "Edit expense"
    QString confirmTitle(const Database& db) const; // "Add expense" / "Save"
    // "Cost, £ (excluding VAT you can reclaim)" or "Cost, £ (the full amount you paid)".
    static QString costTitle(const Database& db);
    bool showsTaxPaid(const Database& db) const;
    // The treatment picker's title and its two option texts.
    static QString treatmentTitle(const Database& db);
    static QString treatmentText(const Database& db, ExpenseVATTreatment treatment);
    // "Client is charged": "£87.99 + VAT", "£42.50, no VAT".
    QString chargePreview(const Database& db) const;
    QString footer(const Database& db) const;

    // A receipt leaving the working copy goes to the Trash unless it is the saved expense's.
    void discard(Store& store, const ProjectFile& file) const;
    void removeReceipt(Store& store);
    // Drops the copy: a receipt attached in this edit goes to the Trash.
    void cancel(Store& store) const;
    // Trashes the stored receipt the copy replaces or removes, then writes the copy in place (or at
    // the end when new) as one change. Nothing is written when the project is gone. False, with
    // nothing written, when that receipt can't go to the Trash.
    bool save(Store& store) const;

private:
    QUuid m_projectId;
    Expense m_expense;
    bool m_ownMarkup;
};
