/*
 * Translates stored project values into the words on screen, and holds two small helpers for
 * percentages and typed text. The functions keep no state and depend only on their arguments, so
 * they can be called in any order. Where a switch lists the values one by one, a value outside the
 * enum gives an empty string.
 */
#include "projects/core/ProjectWords.h"

#include <cmath>

QString ProjectWords::status(ProjectStatus status) {
    switch (status) {
    case ProjectStatus::planned:
        return QStringLiteral("Planned");
    case ProjectStatus::inProgress:
        return QStringLiteral("In progress");
    case ProjectStatus::onHold:
        return QStringLiteral("On hold");
    case ProjectStatus::review:
        return QStringLiteral("In review");
    case ProjectStatus::completed:
        return QStringLiteral("Completed");
    case ProjectStatus::cancelled:
        return QStringLiteral("Cancelled");
    }
    return {};
}

QString ProjectWords::budgetType(BudgetType type) {
    switch (type) {
    case BudgetType::fixed:
        return QStringLiteral("Fixed price");
    case BudgetType::hourly:
        return QStringLiteral("Hourly");
    case BudgetType::retainer:
        return QStringLiteral("Retainer");
    case BudgetType::nonBillable:
        return QStringLiteral("Non-billable");
    }
    return {};
}

// Unlike the others, this word is built from the raw value by raising its first letter, so a
// change to the raw value shows on screen. The empty test keeps word[0] within the string.
QString ProjectWords::priority(Priority priority) {
    QString word = rawValue(priority);
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

QString ProjectWords::role(ContactRole role) {
    switch (role) {
    case ContactRole::primary:
        return QStringLiteral("Primary");
    case ContactRole::decisionMaker:
        return QStringLiteral("Decision-maker");
    case ContactRole::billing:
        return QStringLiteral("Billing");
    case ContactRole::stakeholder:
        return QStringLiteral("Stakeholder");
    }
    return {};
}

// Every owner other than the client reads as "From you".
QString ProjectWords::owner(RequirementOwner owner) {
    return owner == RequirementOwner::client ? QStringLiteral("From the client") : QStringLiteral("From you");
}

QString ProjectWords::taskStatus(TaskStatus status) {
    switch (status) {
    case TaskStatus::todo:
        return QStringLiteral("To do");
    case TaskStatus::inProgress:
        return QStringLiteral("In progress");
    case TaskStatus::review:
        return QStringLiteral("Review");
    case TaskStatus::done:
        return QStringLiteral("Done");
    }
    return {};
}

// 0.29 × 100 is held as just under 29 and would be cut to 28; the allowance lifts it past 29. It
// is too small to round anything up: 2/3 still gives 66.
int ProjectWords::percent(double progress) {
    // A tiny allowance so 2/3 × 100 (66.666…) and 0.29 × 100 (28.999…) read as a person expects.
    return int(std::trunc(progress * 100 + 1e-9));
}

// Moves two marks inwards until each meets a character that is not a blank: a space, a tab, "ab"
// and a space give start 2 and end 4, so "ab" is left. In an all-blank text start runs up to end,
// the second loop has nothing to do and the result is empty.
QString ProjectWords::trimmedBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}
