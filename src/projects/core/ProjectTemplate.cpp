/*
 * Holds the built-in project templates and turns one into a new project when asked. Each template
 * is described by a plain shape of names, services, requirements and day offsets, which is
 * captured in the template's make function. Calling make runs the builder, which reads the clock
 * and creates ids at that moment, so projects made from one template share neither ids nor dates
 * fixed in advance. The list itself is built once and shared by reference.
 */
#include "projects/core/ProjectTemplate.h"

#include "model/core/Clock.h"
#include "model/core/DayRules.h"

#include <utility>
#include <vector>

namespace {

// What differs from one template to the next. Days count from the moment a project is made, not
// from when the list is built, and a shape without dueInDays gives a project with no due date.
struct Shape {
    QString projectName;
    QList<QString> services;
    BudgetType budgetType;
    std::optional<int> dueInDays;
    std::vector<std::pair<QString, RequirementOwner>> requirements;
    std::vector<std::pair<QString, int>> milestones;
};

Project build(const Shape& shape) {
    // One reading of the clock, so the due date and the last milestone fall on the same moment.
    const QDateTime now = Clock::now();
    Project project;
    project.id = QUuid::createUuid();
    project.name = shape.projectName;
    project.services = shape.services;
    project.priority = Priority::medium;
    project.status = ProjectStatus::planned;
    project.budgetType = shape.budgetType;
    project.startDate = now;
    project.createdAt = now;
    // The due date and the milestones are offset from the same start: a website project gets a due
    // date 56 days on, and its "Launch" milestone, also at 56, lands on it.
    if (shape.dueInDays)
        project.dueDate = DayRules::adding(now, *shape.dueInDays);
    // Each requirement starts not done and linked to no task. The shape is only read here, so it
    // can be built from again.
    for (const auto& [text, owner] : shape.requirements)
        project.requirements.append(Requirement{QUuid::createUuid(), text, owner, false, std::nullopt});
    for (const auto& [title, days] : shape.milestones)
        project.milestones.append(Milestone{QUuid::createUuid(), title, DayRules::adding(now, days), false});
    return project;
}

// The shape is moved into the closure, so the template owns all that build needs and make can be
// called at any later time. The closure passes it on by const reference, leaving it unchanged from
// call to call.
ProjectTemplate templateOf(const QString& name, Shape shape) {
    return ProjectTemplate{QUuid::createUuid(), name, [shape = std::move(shape)] { return build(shape); }};
}

// In the three templates with a due date, the milestones run in ascending days and the last one
// equals dueInDays (56, 35 and 42). Nothing checks this, so change both numbers together. The
// retainer is open-ended: no due date, requirements or milestones.
QList<ProjectTemplate> makeAll() {
    using R = RequirementOwner;
    return {
        templateOf(QStringLiteral("Website build"),
                   {QStringLiteral("New website"),
                    {QStringLiteral("Design"), QStringLiteral("Development")},
                    BudgetType::fixed,
                    56,
                    {{QStringLiteral("Logo and brand guidelines"), R::client},
                     {QStringLiteral("Page copy"), R::client},
                     {QStringLiteral("Photography"), R::client},
                     {QStringLiteral("Hosting and domain access"), R::client},
                     {QStringLiteral("Sitemap"), R::team},
                     {QStringLiteral("Design mock-ups"), R::team}},
                    {{QStringLiteral("Discovery and sitemap"), 7},
                     {QStringLiteral("Design approved"), 21},
                     {QStringLiteral("Build complete"), 42},
                     {QStringLiteral("Launch"), 56}}}),
        templateOf(QStringLiteral("Brand identity"),
                   {QStringLiteral("Brand identity"),
                    {QStringLiteral("Branding")},
                    BudgetType::fixed,
                    35,
                    {{QStringLiteral("Completed brand questionnaire"), R::client},
                     {QStringLiteral("Competitor examples"), R::client}},
                    {{QStringLiteral("Research and moodboards"), 7},
                     {QStringLiteral("Initial concepts"), 17},
                     {QStringLiteral("Refinement"), 28},
                     {QStringLiteral("Final files and guidelines"), 35}}}),
        templateOf(QStringLiteral("Marketing campaign"),
                   {QStringLiteral("Campaign"),
                    {QStringLiteral("Marketing")},
                    BudgetType::fixed,
                    42,
                    {{QStringLiteral("Campaign goals and budget"), R::client},
                     {QStringLiteral("Ad account access"), R::client},
                     {QStringLiteral("Creative brief"), R::team}},
                    {{QStringLiteral("Strategy signed off"), 7},
                     {QStringLiteral("Creative ready"), 18},
                     {QStringLiteral("Campaign live"), 21},
                     {QStringLiteral("Results report"), 42}}}),
        templateOf(QStringLiteral("Monthly retainer"), {QStringLiteral("Monthly retainer"),
                                                        {QStringLiteral("Support")},
                                                        BudgetType::retainer,
                                                        std::nullopt,
                                                        {},
                                                        {}}),
    };
}

} // namespace

const QList<ProjectTemplate>& ProjectTemplate::all() {
    // The static is initialised on the first call only, so template ids stay the same until the
    // program ends and differ in the next run.
    static const QList<ProjectTemplate> list = makeAll();
    return list;
}
