#pragma once

#include "model/core/Fields.h"
#include "model/core/Credential.h"
#include "model/core/Expense.h"
#include "model/core/Milestone.h"
#include "model/core/Priority.h"
#include "model/core/ProjectFile.h"
#include "model/core/ProjectLink.h"
#include "model/core/ProjectUpdate.h"
#include "model/core/Requirement.h"
#include "model/core/ScheduledPayment.h"
#include "model/core/TimeEntry.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

TAMREL_LABELLED(ProjectStatus, planned, inProgress, onHold, review, completed, cancelled)
TAMREL_LABELLED(BudgetType, fixed, hourly, retainer, nonBillable)

// Open: neither completed nor cancelled.
bool isOpen(ProjectStatus status);

// One project, with the lists it owns: links, requirements, milestones, payment schedule,
// files, updates, time, expenses and logins.
struct Project {
    QUuid id;
    std::optional<QUuid> clientId;
    QString name;
    QString summary; // brief: what the project is
    QString goals;   // brief: what it must achieve
    QList<QString> services;
    Priority priority = Priority::medium;
    ProjectStatus status = ProjectStatus::planned;
    BudgetType budgetType = BudgetType::fixed;
    double budget = 0; // the agreed price; for a retainer the monthly fee
    double hourlyRate = 0;
    double estimatedHours = 0;
    QDateTime startDate;
    std::optional<QDateTime> dueDate;
    std::optional<QUuid> leadId;
    QList<ProjectLink> links;
    QList<Requirement> requirements;
    QList<Milestone> milestones;
    QList<ScheduledPayment> payments;
    QList<ProjectFile> files;
    QList<ProjectUpdate> updates;
    QList<TimeEntry> timeEntries;
    QDateTime createdAt; // orders the numbering of unnumbered projects
    std::optional<QString> localFolder;
    std::optional<QString> number; // such as P-0001
    // Absent when the project has none; go through expenseList() and setExpenseList().
    std::optional<QList<Expense>> expenses;
    std::optional<QUuid> contactId;
    std::optional<QList<Credential>> logins;

    // A new project with a new id, started and created now.
    static Project create(const QString& name = {}, std::optional<QUuid> clientId = std::nullopt);

    // Share of milestones done; without milestones 1 when completed, else 0.
    double progress() const;
    // Hours of billable time not on an invoice.
    double unbilledHours() const;
    // "P-0007 Website", or the name alone while unnumbered.
    QString numberedName() const;

    QList<Expense> expenseList() const { return expenses.value_or(QList<Expense>()); }
    // An empty list is stored as absent, so the key leaves the file.
    void setExpenseList(const QList<Expense>& list);

    static auto fields() {
        using P = Project;
        return fieldList(field("id", &P::id),
                         field("clientId", &P::clientId),
                         field("name", &P::name),
                         field("summary", &P::summary),
                         field("goals", &P::goals),
                         field("services", &P::services),
                         field("priority", &P::priority),
                         field("status", &P::status),
                         field("budgetType", &P::budgetType),
                         field("budget", &P::budget),
                         field("hourlyRate", &P::hourlyRate),
                         field("estimatedHours", &P::estimatedHours),
                         field("startDate", &P::startDate),
                         field("dueDate", &P::dueDate),
                         field("leadId", &P::leadId),
                         field("links", &P::links),
                         field("requirements", &P::requirements),
                         field("milestones", &P::milestones),
                         field("payments", &P::payments),
                         field("files", &P::files),
                         field("updates", &P::updates),
                         field("timeEntries", &P::timeEntries),
                         field("createdAt", &P::createdAt),
                         field("localFolder", &P::localFolder),
                         field("number", &P::number),
                         field("expenses", &P::expenses),
                         field("contactId", &P::contactId),
                         field("logins", &P::logins));
    }
};
