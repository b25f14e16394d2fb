/*
 * Builds a sample studio in memory and writes it into the given database. A filling run reads the
 * clock once, gathers people, clients and projects in one shared cast, and passes that cast from
 * section to section. The order matters, because later sections point at ids made by earlier ones
 * and some still change the cast's projects, so a record is copied into the database only once
 * nothing more will change it. The optional richer history then finds the first records by their
 * position in the lists and appends to them. The small builders at the top give each record a
 * fresh id and leave further details to their callers.
 */
#include "diagnostics/core/DemoData.h"

#include "model/core/Clock.h"
#include "model/core/DayRules.h"
#include "projects/core/ProjectTemplate.h"

#include <QLocale>

#include <algorithm>

namespace {

// Invented names; every domain is under the reserved ".example" top-level domain and every phone
// number in the range kept free for drama.
const QString coffeeShort = QStringLiteral("Emberlay");
// Short forms like this one are joined with a suffix for the client's name (" Flowers") and reused
// alone in project names, so a rename here reaches both.
const QString floristShort = QStringLiteral("Petalwick");
const QString dentalShort = QStringLiteral("Brightmoor");
// This name and the two after it belong to clients that only the richer history adds.
const QString bakeryShort = QStringLiteral("Crumbhollow");
const QString yogaShort = QStringLiteral("Lotusfern");
const QString interiorsShort = QStringLiteral("Hearthline");

// Days from the run's moment in the local calendar, keeping the time of day; the moment itself
// when the calendar has no such day.
QDateTime daysFrom(const QDateTime& now, int days) {
    // A negative count goes back in time; previousMonthName and the "ago" helpers rely on that.
    return DayRules::adding(now, days);
}

// The parameters are ordered so that phone and job title can be left out, while the braces below
// follow the field order of Contact, where the role comes last. Both strings look alike to the
// compiler, so a swap would go unnoticed.
Contact contact(const QString& name, const QString& email, ContactRole role, const QString& phone = {},
                const QString& jobTitle = {}) {
    return Contact{QUuid::createUuid(), name, email, phone, jobTitle, role};
}

// Covers only the fields the sample clients share. Contacts, notes and activities are assigned by
// the caller afterwards. An empty account manager is allowed and is stored as it is.
Client client(const QString& name, const QString& website, const QString& industry, const QString& address,
              ClientStatus status, std::optional<QUuid> accountManager, const QDateTime& now) {
    Client c;
    c.id = QUuid::createUuid();
    c.name = name;
    c.website = website;
    c.industry = industry;
    c.address = address;
    c.status = status;
    c.accountManagerId = accountManager;
    c.createdAt = now;
    return c;
}

// Nothing ties the status to the completion time here: a task passed as done without completedAt
// would have no completion date. The finished samples therefore pass both, as "Wireframes" does
// with a creation 20 days ago and a completion 12 days ago.
TaskItem task(const QString& title, std::optional<QUuid> projectId, std::optional<QUuid> assignee,
              TaskStatus status, Priority priority, std::optional<QDateTime> due, const QDateTime& createdAt,
              std::optional<QDateTime> completedAt = std::nullopt) {
    TaskItem t;
    t.id = QUuid::createUuid();
    t.title = title;
    t.projectId = projectId;
    t.assigneeId = assignee;
    t.status = status;
    t.priority = priority;
    t.dueDate = due;
    t.createdAt = createdAt;
    t.completedAt = completedAt;
    return t;
}

// Hours are decimal, so 3.5 is three hours and thirty minutes. The member and the task are plain
// ids, which nothing here checks against the team or the task list.
TimeEntry timeEntry(const QDateTime& date, double hours, const QString& note, std::optional<QUuid> member,
                    std::optional<QUuid> taskId = std::nullopt) {
    return TimeEntry{QUuid::createUuid(), date, hours, note, member, taskId, true, std::nullopt};
}

// Cost and VAT are passed separately and not worked out from each other: the menu proofs cost
// 42.50 with 8.50 VAT, which is 20%. The payee is stored as text only; a link to a saved supplier
// has to be set through supplierId afterwards.
Expense expense(const QDateTime& date, const QString& payee, const QString& description,
                ExpenseCategory category, double cost, double vatPaid, bool rechargeable,
                ExpenseVATTreatment treatment, std::optional<double> markupPercent,
                std::optional<QUuid> member, const QDateTime& now) {
    Expense e;
    e.id = QUuid::createUuid();
    e.date = date;
    e.supplier = payee;
    e.description = description;
    e.category = category;
    e.cost = cost;
    e.vatPaid = vatPaid;
    e.rechargeable = rechargeable;
    e.treatment = treatment;
    e.markupPercent = markupPercent;
    e.memberId = member;
    e.createdAt = now;
    return e;
}

// Every supplier made here gets the subcontractor kind, the print shop included. The values are
// matched to the fields by position, so a change to the field order of Supplier has to be followed
// here.
Supplier supplier(const QString& name, const QString& contactName, const QString& email, const QString& phone,
                  const QString& notes, const QDateTime& now) {
    return Supplier{
        QUuid::createUuid(), name, SupplierKind::subcontractor, contactName, email, phone, {}, notes, now};
}

// The unit price is before VAT and the rate is a percentage: 1 x 3000 at 20 comes to 3600 with
// VAT.
InvoiceLine line(const QString& description, double quantity, double unitPrice, double vatRate) {
    return InvoiceLine{QUuid::createUuid(), description, quantity, unitPrice, vatRate, std::nullopt};
}

// The amount is the money received, VAT included, so a full payment of one 1200 line at 20% is
// 1440.
InvoicePayment payment(const QDateTime& date, double amount) {
    return InvoicePayment{QUuid::createUuid(), date, amount, PaymentMethod::bankTransfer, {}};
}

// Takes no status. What sets the samples apart is the data itself: no sentAt for the draft, a past
// due date without payments for the overdue one, and payments that cover the total for the paid
// ones. A link to a scheduled payment is left to the caller.
Invoice invoice(const QString& number, std::optional<QUuid> clientId, std::optional<QUuid> projectId,
                const QDateTime& issue, const QDateTime& due, std::optional<QDateTime> sentAt,
                InvoiceTemplate look, const QList<InvoiceLine>& lines,
                const QList<InvoicePayment>& payments) {
    Invoice i;
    i.id = QUuid::createUuid();
    i.number = number;
    i.clientId = clientId;
    i.projectId = projectId;
    i.issueDate = issue;
    i.dueDate = due;
    i.sentAt = sentAt;
    i.template_ = look;
    i.lines = lines;
    i.payments = payments;
    return i;
}

// As with invoices, the stage shows only in the dates: both set for the accepted quote, only
// sentAt for the sent one, neither for the draft. An accepted quote should pass both.
Quote quote(const QString& number, std::optional<QUuid> clientId, std::optional<QUuid> projectId,
            const QDateTime& issue, const QDateTime& validUntil, std::optional<QDateTime> sentAt,
            std::optional<QDateTime> acceptedAt, const QList<InvoiceLine>& lines, const QString& notes = {}) {
    Quote q;
    q.id = QUuid::createUuid();
    q.number = number;
    q.clientId = clientId;
    q.projectId = projectId;
    q.issueDate = issue;
    q.validUntil = validUntil;
    q.sentAt = sentAt;
    q.acceptedAt = acceptedAt;
    q.lines = lines;
    q.notes = notes;
    return q;
}

// A project from the built-in template at `templateIndex`, for a client.
Project demoProject(int templateIndex, const QString& name, const QUuid& clientId, ProjectStatus status,
                    double budget) {
    // The index isn't checked, so it must be a valid position in the template list. The callers
    // use 0, 1 and 3, which means at least four templates must exist, and reordering them changes
    // what the samples contain. The template also supplies the milestones and requirements that
    // fillDemoWebsite adjusts.
    Project p = ProjectTemplate::all()[templateIndex].make();
    p.name = name;
    p.clientId = clientId;
    p.status = status;
    p.budget = budget;
    return p;
}

// The full month name of the month before the current one, in the user's locale.
QString previousMonthName(const QDateTime& now) {
    // Going back by the day of the month lands on the last day of the month before: on 17 May, 17
    // days back is 30 April, and on 5 January, 5 days back is 31 December. The day is taken in
    // local time, since the UTC date can differ around midnight.
    const int day = now.toLocalTime().date().day();
    const QDate lastOfPrevious = daysFrom(now, -day).toLocalTime().date();
    return QLocale().monthName(lastOfPrevious.month(), QLocale::LongFormat);
}

// Calendar months before the moment, keeping the local time of day; the moment itself when the
// calendar has no such date.
QDateTime monthsBefore(const QDateTime& now, int months) {
    // addMonths uses the last day of a shorter month, so three months before 31 May is 28 or 29
    // February. The move is made in local time and the result handed back in UTC.
    const QDateTime moved = now.toLocalTime().addMonths(-months);
    return moved.isValid() ? moved.toUTC() : now;
}

// What the sample studio's parts point at: the moment it is made for, the people, the clients and
// the projects, made once and shared by the sections below.
struct DemoCast {
    // Set before anything else, because ago and ahead count from it. Sharing one moment keeps
    // related dates in step, such as a deposit's due date and its invoice's issue date.
    QDateTime now;
    // May be empty, in which case the records that use it simply carry no person.
    std::optional<QUuid> me;
    // Both people are blank until addDemoPeople has run; sections that use their ids must come
    // later.
    TeamMember member;
    TeamMember freelancer;
    Client coffee;
    Client florist;
    Client dental;
    // The projects are working copies, not references into the database. Changes made after fill
    // has stored them would be lost.
    Project website;
    Project brand;
    Project retainer;
    // Kept here because two places need the same task: a requirement of the website points at its
    // id, and demoTasks puts the task itself in the list.
    TaskItem homepageCopy;

    // Takes a positive number of days and goes back, so ago(3) is three days before now.
    QDateTime ago(int days) const { return daysFrom(now, -days); }
    QDateTime ahead(int days) const { return daysFrom(now, days); }
};

// Two sample people on the team, removed again at the end; the records keep their ids.
void addDemoPeople(Database& db, DemoCast& cast) {
    // The ids made here go into clients, tasks, time entries and updates, so this has to run
    // before the other sections.
    cast.member = TeamMember::create(QStringLiteral("Priya Castellane"), TeamRole::member);
    cast.member.email = QStringLiteral("priya@quillmere.example");
    cast.freelancer = TeamMember::create(QStringLiteral("Tomas Brenwick"), TeamRole::freelancer);
    cast.freelancer.email = QStringLiteral("tomas@brenwick.example");
    // The list stores copies, so the email addresses must be set before this point. The cast keeps
    // its own copies, whose ids stay usable after both people leave the team.
    db.team.append(cast.member);
    db.team.append(cast.freelancer);
}

// Overwrites the business details in place. The id of the user is left alone, and the invoice
// counter is set later, next to the invoices it has to follow.
void fillDemoSettings(Settings& settings) {
    settings.businessName = QStringLiteral("Quillmere Studio");
    settings.address = QStringLiteral("14 Fernwick Lane\nBrackenford BF1 2QA");
    settings.email = QStringLiteral("hello@quillmere.example");
    settings.vatNumber = QStringLiteral("GB123456789");
    settings.defaultVAT = 20;
    settings.bankName = QStringLiteral("Example Bank");
    // Built from the business name, which must therefore be set first; it gives "Quillmere Studio
    // Ltd".
    settings.accountName = settings.businessName + QStringLiteral(" Ltd");
    settings.sortCode = QStringLiteral("00-00-00");
    settings.accountNumber = QStringLiteral("12345678");
}

// Shared by the contact's full name and the project update that mentions her, so the two can't
// drift apart.
const QString coffeeContactFirstName = QStringLiteral("Nadia");

// Needs the sample people, because the florist is managed by one of them. The clients are complete
// when this returns, and the projects then take their ids.
void makeDemoClients(DemoCast& cast) {
    const QDateTime& now = cast.now;
    cast.coffee = client(coffeeShort + QStringLiteral(" Coffee Roasters"), QStringLiteral("emberlay.example"),
                         QStringLiteral("Food & drink"), QStringLiteral("3 Kiln Yard\nAshcombe AC4 7RT"),
                         ClientStatus::active, cast.me, now);
    // The only sample client with a separate billing contact, next to the primary one.
    cast.coffee.contacts = {contact(coffeeContactFirstName + QStringLiteral(" Forsythe"),
                                    QStringLiteral("nadia@emberlay.example"), ContactRole::primary,
                                    QStringLiteral("01632 960123"), QStringLiteral("Marketing lead")),
                            contact(QStringLiteral("Owen Marsh"), QStringLiteral("accounts@emberlay.example"),
                                    ContactRole::billing)};
    // Notes and activities are dated back from the shared moment, so the client has some recent
    // history whenever the sample is made.
    cast.coffee.notes = {Note{QUuid::createUuid(), cast.ago(3), cast.me,
                              QStringLiteral("Keen to launch the new site before the spring menu."),
                              std::nullopt}};
    cast.coffee.activities = {Activity{QUuid::createUuid(), cast.ago(2), ActivityKind::call,
                                       QStringLiteral("Kick-off call, agreed sitemap."), cast.me}};

    // The florist is managed by a sample person, not by the user. That id stays on the client
    // after the person is taken off the team.
    cast.florist = client(floristShort + QStringLiteral(" Flowers"), QStringLiteral("petalwick.example"),
                          QStringLiteral("Retail"), {}, ClientStatus::onboarding, cast.member.id, now);
    cast.florist.contacts = {contact(QStringLiteral("Isla Tremaine"),
                                     QStringLiteral("isla@petalwick.example"), ContactRole::primary)};

    cast.dental = client(dentalShort + QStringLiteral(" Dental Practice"), {}, QStringLiteral("Healthcare"),
                         {}, ClientStatus::active, cast.me, now);
    // This client's one contact is a decision maker, so the sample also holds a client without a
    // primary contact.
    cast.dental.contacts = {contact(QStringLiteral("Dr Helena Voss"),
                                    QStringLiteral("helena@brightmoordental.example"),
                                    ContactRole::decisionMaker)};
}

// The website rebuild under way: milestones, requirements, links, payments, time and updates.
void fillDemoWebsite(DemoCast& cast) {
    // A reference, so the edits below reach the project in the cast, which fill stores later.
    Project& website = cast.website;
    // Days from now for the first four milestones: one lies in the past and three are ahead.
    const int milestoneOffsets[] = {-12, 4, 18, 30};
    // The 4 must match the length of the array above. The second condition covers a template with
    // fewer milestones; any beyond the fourth keep the template's own date.
    for (qsizetype i = 0; i < 4 && i < website.milestones.size(); ++i)
        website.milestones[i].dueDate = cast.ahead(milestoneOffsets[i]);
    // The first milestone was due 12 days ago, so it is marked done to fit its date. The check
    // keeps the index valid when the template has none.
    if (!website.milestones.isEmpty())
        website.milestones[0].done = true;
    if (!website.requirements.isEmpty())
        website.requirements[0].done = true;

    // Made before the requirement below, which needs its id, and after the project, whose id it
    // carries.
    cast.homepageCopy = task(QStringLiteral("Homepage copy"), website.id, cast.member.id,
                             TaskStatus::inProgress, Priority::medium, std::nullopt, cast.now);
    // Appended, so the template's own requirements stay. The last value links this one to the task
    // made just above.
    website.requirements.append(Requirement{QUuid::createUuid(), QStringLiteral("Homepage copy"),
                                            RequirementOwner::client, false, cast.homepageCopy.id});
    website.links = {ProjectLink{QUuid::createUuid(), QStringLiteral("Staging"),
                                 QStringLiteral("staging.emberlay.example")}};
    // The two halves add up to the project's budget of 6000 and fall on its start and due dates.
    // The deposit must stay first, because demoInvoices links its invoice to the payment at
    // position 0.
    website.payments = {ScheduledPayment{QUuid::createUuid(), QStringLiteral("Deposit"), 3000, cast.ago(20),
                                         std::nullopt, std::nullopt},
                        ScheduledPayment{QUuid::createUuid(), QStringLiteral("Final payment"), 3000,
                                         cast.ahead(30), std::nullopt, std::nullopt}};
    // Assigned, not appended, so these two replace any entries the project had; the richer history
    // appends to them later.
    website.timeEntries = {timeEntry(cast.ago(5), 3.5, QStringLiteral("Homepage design"), cast.me),
                           timeEntry(cast.ago(1), 2.0, QStringLiteral("Menu page"), cast.member.id)};
    // The list isn't in date order: the updates are from 4, 2 and 3 days ago.
    website.updates = {
        ProjectUpdate{QUuid::createUuid(), cast.ago(4),
                      QStringLiteral("Homepage design shared for feedback."), cast.me, std::nullopt,
                      std::nullopt, std::nullopt},
        ProjectUpdate{
            QUuid::createUuid(), cast.ago(2),
            coffeeContactFirstName +
                QStringLiteral(" asked us to swap the hero photo for the new roastery shot and make the "
                               "opening hours bigger on mobile."),
            cast.member.id, true, std::nullopt, std::nullopt},
        ProjectUpdate{QUuid::createUuid(), cast.ago(3),
                      QStringLiteral("Client wants the menu PDF linked from the footer."), cast.me, true,
                      cast.ago(1), cast.member.id}};
}

// Projects, each from a built-in template.
void makeDemoProjects(DemoCast& cast) {
    // Needs the clients' ids, so makeDemoClients must have run. The budget of 6000 equals the two
    // lines of the accepted quote, 5200 + 800.
    cast.website = demoProject(0, coffeeShort + QStringLiteral(" website rebuild"), cast.coffee.id,
                               ProjectStatus::inProgress, 6000);
    // The rate and the estimate below agree with the budget: 80 hours at 75 is 6000.
    cast.website.hourlyRate = 75;
    cast.website.estimatedHours = 80;
    cast.website.startDate = cast.ago(20);
    cast.website.dueDate = cast.ahead(30);
    cast.website.leadId = cast.me;
    // The budget of 2400 equals the sent quote's two lines, 1800 + 600.
    cast.brand = demoProject(1, floristShort + QStringLiteral(" brand identity"), cast.florist.id,
                             ProjectStatus::planned, 2400);
    // The 450 is one month's fee, the same amount as on the retainer's invoice and its recurring
    // invoice.
    cast.retainer = demoProject(3, dentalShort + QStringLiteral(" SEO retainer"), cast.dental.id,
                                ProjectStatus::inProgress, 450);
    cast.retainer.hourlyRate = 60;
    // Must follow the lines above: it uses the website's id, and assigning cast.website later
    // would wipe out what it adds.
    fillDemoWebsite(cast);
}

// Saved suppliers: a print shop and a photographer.
QList<Supplier> demoSuppliers(const QDateTime& now) {
    // The order counts: fill passes the first entry on as the print shop and the second as the
    // photographer.
    return {supplier(QStringLiteral("Copperleaf Print"), QStringLiteral("Gareth Lowe"),
                     QStringLiteral("orders@copperleaf.example"), QStringLiteral("01632 960456"), {}, now),
            supplier(QStringLiteral("Mira Castell Photography"), QStringLiteral("Mira Castell"),
                     QStringLiteral("mira@miracastell.example"), {},
                     QStringLiteral("Food and interiors. Day rate £450."), now)};
}

// The website's expenses and the brand identity's photo shoot, from the saved suppliers.
void addDemoExpenses(DemoCast& cast, const Supplier& printShop, const Supplier& photographer) {
    using C = ExpenseCategory;
    using T = ExpenseVATTreatment;
    const QDateTime& now = cast.now;
    const std::optional<QUuid>& me = cast.me;
    // The first payee comes from the shared function, so that a search for that name finds this
    // expense. Only the menu proofs set a markup of their own, 15, and the domain renewal is the
    // one disbursement. The train fare is not rechargeable.
    QList<Expense> websiteExpenses = {
        expense(cast.ago(12), DemoData::stockLibraryName(), QStringLiteral("Hero photo licences"), C::stock,
                79.99, 16, true, T::chargeVAT, std::nullopt, me, now),
        expense(cast.ago(9), printShop.name, QStringLiteral("Menu proof prints"), C::printing, 42.50, 8.50,
                true, T::chargeVAT, 15, me, now),
        expense(cast.ago(4), QStringLiteral("Namebarn Domains"),
                QStringLiteral("Domain renewal (") + cast.coffee.name + QLatin1Char(')'), C::hosting, 14.99,
                0, true, T::disbursement, std::nullopt, me, now),
        expense(cast.ago(2), QStringLiteral("Tracklane Rail"), QStringLiteral("Train to client workshop"),
                C::travel, 36.40, 0, false, T::chargeVAT, std::nullopt, me, now)};
    // Belongs to the brand identity, not the website, and names no team member. The cost of 450
    // matches the day rate in the photographer's notes.
    Expense shoot = expense(cast.ago(6), photographer.name, QStringLiteral("Café photo shoot (1 day)"),
                            C::subcontractor, 450, 0, false, T::chargeVAT, std::nullopt, std::nullopt, now);
    // The expense so far holds only the supplier's name; the id ties it to the saved record.
    shoot.supplierId = photographer.id;
    // Position 1 is the menu proofs. An expense inserted before it would shift the link to the
    // wrong entry. The link has to be set before the list is handed to the project below.
    websiteExpenses[1].supplierId = printShop.id;
    cast.website.setExpenseList(websiteExpenses);
    cast.brand.setExpenseList({shoot});
}

// Reads the cast without changing it, but needs the projects and the homepage task to be made
// already. That task goes in last, so the id held by the website's requirement leads to a real
// entry.
QList<TaskItem> demoTasks(const DemoCast& cast) {
    const std::optional<QUuid>& me = cast.me;
    return {task(QStringLiteral("Build menu page"), cast.website.id, me, TaskStatus::inProgress,
                 Priority::high, cast.ahead(2), cast.now),
            task(QStringLiteral("Chase photography"), cast.website.id, me, TaskStatus::todo, Priority::medium,
                 cast.ahead(3), cast.now),
            task(QStringLiteral("Moodboard"), cast.brand.id, cast.freelancer.id, TaskStatus::todo,
                 Priority::medium, cast.ahead(6), cast.now),
            task(QStringLiteral("Monthly SEO report"), cast.retainer.id, cast.member.id, TaskStatus::review,
                 Priority::medium, cast.ahead(1), cast.now),
            task(QStringLiteral("Renew software licences"), std::nullopt, me, TaskStatus::todo, Priority::low,
                 std::nullopt, cast.now),
            cast.homepageCopy};
}

// Paid, part of a schedule, overdue and draft invoices; the deposit invoice and the scheduled
// deposit point at each other.
QList<Invoice> demoInvoices(DemoCast& cast) {
    // One line of 3000 at 20% VAT makes 3600, which the single payment covers in full. It was paid
    // 8 days ago, two days before the due date.
    Invoice deposit = invoice(QStringLiteral("INV-0001"), cast.coffee.id, cast.website.id, cast.ago(20),
                              cast.ago(6), cast.ago(20), InvoiceTemplate::classic,
                              {line(cast.website.name + QStringLiteral(": Deposit"), 1, 3000, 20)},
                              {payment(cast.ago(8), 3600)});
    // Position 0 is the deposit, which exists only once fillDemoWebsite has run. This link must be
    // set before the invoice is copied into the list returned below.
    deposit.scheduledPaymentId = cast.website.payments[0].id;
    // This changes the cast's website, so the projects may be stored in the database only after
    // this function has run; otherwise the payment would lose its invoice.
    cast.website.payments[0].invoiceId = deposit.id;
    // All four are due 14 days after issue. The audit is settled, 1200 + 20% = 1440. The retainer
    // invoice was due 5 days ago and has no payment, so it is overdue. The last one has no sent
    // date and mixes VAT rates: 600 at 20% plus 45 at 0% is 765.
    return {invoice(QStringLiteral("INV-0000"), cast.dental.id, std::nullopt, cast.ago(100), cast.ago(86),
                    cast.ago(100), InvoiceTemplate::classic,
                    {line(QStringLiteral("Website audit"), 1, 1200, 20)}, {payment(cast.ago(90), 1440)}),
            deposit,
            invoice(QStringLiteral("INV-0002"), cast.dental.id, cast.retainer.id, cast.ago(19), cast.ago(5),
                    cast.ago(19), InvoiceTemplate::modern,
                    {line(QStringLiteral("SEO retainer, ") + previousMonthName(cast.now), 1, 450, 20)}, {}),
            invoice(QStringLiteral("INV-0003"), cast.florist.id, std::nullopt, cast.now, cast.ahead(14),
                    std::nullopt, InvoiceTemplate::bold,
                    {line(QStringLiteral("Brand discovery workshop"), 1, 600, 20),
                     line(QStringLiteral("Travel"), 1, 45, 0)},
                    {})};
}

// An accepted, a sent and a draft quote.
QList<Quote> demoQuotes(const DemoCast& cast) {
    // Kept in a variable because the quote is issued and sent at this same moment and stays valid
    // for 30 days from it.
    const QDateTime acceptedIssue = cast.ago(26);
    // The first quote was accepted 21 days ago, one day before the website project starts, and its
    // lines add up to that project's budget. The draft shows a quantity above one: 12 x 75 is 900
    // before VAT.
    return {quote(QStringLiteral("Q-0001"), cast.coffee.id, cast.website.id, acceptedIssue,
                  daysFrom(acceptedIssue, 30), acceptedIssue, cast.ago(21),
                  {line(QStringLiteral("Website design and build, 8 pages"), 1, 5200, 20),
                   line(QStringLiteral("Online shop set-up"), 1, 800, 20)}),
            quote(QStringLiteral("Q-0002"), cast.florist.id, cast.brand.id, cast.ago(3), cast.ahead(27),
                  cast.ago(3), std::nullopt,
                  {line(QStringLiteral("Brand identity: logo, colours and type"), 1, 1800, 20),
                   line(QStringLiteral("Brand guidelines document"), 1, 600, 20)},
                  QStringLiteral("Includes two rounds of changes. Printing isn't included.")),
            quote(QStringLiteral("Q-0003"), cast.dental.id, std::nullopt, cast.now, cast.ahead(30),
                  std::nullopt, std::nullopt, {line(QStringLiteral("Patient booking page"), 12, 75, 20)})};
}

// The retainer's monthly invoice.
RecurringInvoice demoRecurring(const DemoCast& cast) {
    // Name, client and project are taken from the retainer, so makeDemoProjects must have run.
    RecurringInvoice monthly;
    monthly.id = QUuid::createUuid();
    monthly.name = cast.retainer.name;
    monthly.clientId = cast.dental.id;
    monthly.projectId = cast.retainer.id;
    monthly.lines = {line(QStringLiteral("SEO retainer"), 1, 450, 20)};
    monthly.template_ = InvoiceTemplate::classic;
    monthly.frequency = Frequency::monthly;
    // Nine days ahead, so the schedule's first date is still to come when the sample is made.
    monthly.nextDate = cast.ahead(9);
    monthly.active = true;
    monthly.autoOpenEmail = false;
    return monthly;
}

} // namespace

// A function and not a constant in the unnamed namespace, because code outside needs the same
// spelling that addDemoExpenses uses.
QString DemoData::stockLibraryName() {
    return QStringLiteral("Pixelcove Images");
}

// Clients, projects, tasks, invoices and quotes are assigned, so whatever the database held in
// those lists is replaced. That suits only a new workspace.
void DemoData::fill(Database& db) {
    DemoCast cast;
    cast.now = Clock::now();
    // Read before the sections run, since they hand it out as owner, author and assignee. It also
    // decides who stays on the team at the end: if it were empty, nobody would match and the team
    // would end up empty.
    cast.me = db.settings.meId;
    addDemoPeople(db, cast);
    fillDemoSettings(db.settings);
    makeDemoClients(cast);
    // The clients can be stored already, because no later section changes them. The projects have
    // to wait.
    db.clients = {cast.coffee, cast.florist, cast.dental};
    makeDemoProjects(cast);
    db.suppliers = demoSuppliers(cast.now);
    // Takes the suppliers by their position in demoSuppliers and adds the expenses to the cast's
    // projects, so it must come before those are stored.
    addDemoExpenses(cast, db.suppliers[0], db.suppliers[1]);
    db.studio.expenseMarkup = 10;
    db.tasks = demoTasks(cast);
    // Besides making the invoices, this writes the deposit invoice's id into the cast's website.
    db.invoices = demoInvoices(cast);
    // The samples use the numbers 0 to 3, so 4 is the next free one. Adding a sample invoice means
    // raising this too.
    db.settings.nextInvoiceNumber = 4;
    // Stored only now, with expenses and the deposit link in place. The order matters, as enrich
    // expects website, brand and retainer at positions 0, 1 and 2.
    db.projects = {cast.website, cast.brand, cast.retainer};
    db.quotes = demoQuotes(cast);
    // The sample quotes run from Q-0001 to Q-0003, so the next is 4.
    db.quoteSettings.nextNumber = 4;
    // The richer history, on request.
    if (qEnvironmentVariableIsSet("DEMO_RICH"))
        enrich(db, cast.me, cast.member, cast.freelancer);
    db.recurring = {demoRecurring(cast)};
    // Only the user stays on the team.
    db.team.removeIf([&cast](const TeamMember& m) { return std::optional<QUuid>(m.id) != cast.me; });
}

// Works on a database that fill has set up, while the sample people are still on the team. It
// appends without looking for earlier results, so a second call would add the same records again.
void DemoData::enrich(Database& db, std::optional<QUuid> meId, const TeamMember& member,
                      const TeamMember& freelancer) {
    // A fresh reading of the clock, so these dates can be a moment later than those made by fill.
    // Everything below counts in days or months, where that makes no difference.
    const QDateTime now = Clock::now();
    const auto ago = [&now](int days) { return daysFrom(now, -days); };
    const auto ahead = [&now](int days) { return daysFrom(now, days); };

    // 1. The user gets a sample name.
    for (TeamMember& m : db.team) {
        // With an empty meId no member matches and no name changes.
        if (std::optional<QUuid>(m.id) == meId) {
            m.name = QStringLiteral("Jordan Ellery");
            break;
        }
    }

    // 2. Three more clients.
    Client bakery = client(bakeryShort + QStringLiteral(" Bakery"), QStringLiteral("crumbhollow.example"),
                           QStringLiteral("Food & drink"), {}, ClientStatus::active, meId, now);
    bakery.contacts = {contact(QStringLiteral("Leo Farrant"), QStringLiteral("leo@crumbhollow.example"),
                               ContactRole::primary)};
    Client yoga = client(yogaShort + QStringLiteral(" Yoga"), QStringLiteral("lotusfern.example"),
                         QStringLiteral("Health & fitness"), {}, ClientStatus::active, member.id, now);
    yoga.contacts = {contact(QStringLiteral("Maya Brookes"), QStringLiteral("maya@lotusfern.example"),
                             ContactRole::primary)};
    Client interiors = client(interiorsShort + QStringLiteral(" Interiors"), {}, QStringLiteral("Retail"), {},
                              ClientStatus::active, meId, now);
    interiors.contacts = {contact(QStringLiteral("Ruth Calloway"), QStringLiteral("ruth@hearthline.example"),
                                  ContactRole::primary)};
    // Added before the size check below, so these three clients stay even when the rest is
    // skipped. They also count towards its minimum of six: three from fill and three from here.
    db.clients.append(bakery);
    db.clients.append(yoga);
    db.clients.append(interiors);

    // 3. The rest builds on the fill's three projects and its coffee roaster and dental practice
    // (first and third client); without them there is nothing to add to.
    if (db.projects.size() < 3 || db.clients.size() < 6)
        return;
    // Plain copies of the ids, which stay valid however the lists change later.
    const QUuid coffeeId = db.clients[0].id;
    const QUuid dentalId = db.clients[2].id;
    // A reference into the list, good only until step 7 appends projects, which may move the
    // list's storage. Don't use it after that.
    Project& website = db.projects[0];
    const QUuid websiteId = website.id;
    const QUuid brandId = db.projects[1].id;
    const QUuid retainerId = db.projects[2].id;

    // 4. The website project's brief.
    website.summary =
        QStringLiteral("A new website for ") + coffeeShort +
        QStringLiteral("'s three cafés and online coffee shop, built to be easy for their team to "
                       "update.");
    website.goals =
        QStringLiteral("Launch before the spring menu. Double online bean orders. Make opening hours "
                       "and the menu easy to find on a phone.");

    // 5. Ten tasks, and the requirement the photo shoot task came from.
    using S = TaskStatus;
    // Made on its own because its id is needed twice more: by the requirement below and by some of
    // the time entries in step 6.
    const TaskItem photoShoot = task(QStringLiteral("Edit roastery photo shoot"), websiteId, freelancer.id,
                                     S::done, Priority::medium, std::nullopt, ago(14), ago(4));
    website.requirements.append(Requirement{QUuid::createUuid(), QStringLiteral("Roastery photos"),
                                            RequirementOwner::client, false, photoShoot.id});
    // Both wireframes and sitemap are done and carry a completion date. The class timetable has no
    // project id: the yoga studio's project is only made in step 7.
    db.tasks.append({task(QStringLiteral("Write homepage and menu copy"), websiteId, member.id, S::inProgress,
                          Priority::high, ahead(3), now),
                     photoShoot,
                     task(QStringLiteral("Online shop product pages"), websiteId, meId, S::todo,
                          Priority::high, ahead(5), now),
                     task(QStringLiteral("Newsletter sign-up form"), websiteId, member.id, S::todo,
                          Priority::medium, ahead(8), now),
                     task(QStringLiteral("Mobile menu design"), websiteId, meId, S::review, Priority::medium,
                          ahead(1), now),
                     task(QStringLiteral("Wireframes"), websiteId, meId, S::done, Priority::medium,
                          std::nullopt, ago(20), ago(12)),
                     task(QStringLiteral("Sitemap"), websiteId, meId, S::done, Priority::medium, std::nullopt,
                          ago(22), ago(16)),
                     task(QStringLiteral("Logo refresh concepts"), brandId, freelancer.id, S::inProgress,
                          Priority::medium, ahead(4), now),
                     task(QStringLiteral("Class timetable page"), std::nullopt, member.id, S::todo,
                          Priority::medium, ahead(6), now),
                     task(QStringLiteral("Quarterly SEO review"), retainerId, member.id, S::inProgress,
                          Priority::medium, ahead(2), now)});

    // 6. A month of time on weekdays-like days: d mod 7 neither 0 nor 6.
    const QStringList websiteNotes = {QStringLiteral("Homepage design"), QStringLiteral("Client call"),
                                      QStringLiteral("Menu page build"), QStringLiteral("Photo edits"),
                                      QStringLiteral("Copy review"),     QStringLiteral("Shop set-up"),
                                      QStringLiteral("Testing")};
    const QStringList brandNotes = {QStringLiteral("Logo sketches"), QStringLiteral("Colour palette"),
                                    QStringLiteral("Type pairing")};
    // Of the 24 days, 6, 7, 13, 14, 20 and 21 are skipped, which leaves 18 with time on them.
    for (int d = 1; d <= 24; ++d) {
        // Counts back from today and not by the calendar, so the gaps come in pairs a week apart
        // but needn't fall on a real weekend.
        if (d % 7 == 0 || d % 7 == 6)
            continue;
        const QDateTime date = ago(d);
        // Hours run from 1.5 to 3.75 in steps of 0.75. For d = 5 that is (1 + 2) x 0.75 = 2.25
        // hours by the user, with the note "Shop set-up" and booked on the photo shoot task. For d
        // = 3 it is 3.75 hours by the sample member, with no task.
        db.projects[0].timeEntries.append(
            timeEntry(date, ((d % 4) + 2) * 0.75, websiteNotes[d % 7],
                      d % 3 == 0 ? std::optional<QUuid>(member.id) : meId,
                      d % 5 == 0 ? std::optional<QUuid>(photoShoot.id) : std::nullopt));
        // The retainer gets time on even days only; nine remain after the gaps, 13.5 hours in all.
        if (d % 2 == 0)
            db.projects[2].timeEntries.append(timeEntry(date, 1.5, QStringLiteral("SEO work"), member.id));
        // Six days qualify: 1, 4, 10, 16, 19 and 22. Dividing by 3 before taking the remainder
        // makes the note change from one to the next: day 4 gives 1, "Colour palette", and day 10
        // gives 3 % 3 = 0, "Logo sketches".
        if (d % 3 == 1)
            db.projects[1].timeEntries.append(timeEntry(date, 2.25, brandNotes[(d / 3) % 3], freelancer.id));
    }

    // 7. Two more projects.
    Project ordering = demoProject(0, bakeryShort + QStringLiteral(" online ordering"), bakery.id,
                                   ProjectStatus::inProgress, 4200);
    ordering.dueDate = ahead(21);
    ordering.leadId = meId;
    Project refresh =
        demoProject(1, yogaShort + QStringLiteral(" brand refresh"), yoga.id, ProjectStatus::review, 1800);
    refresh.dueDate = ahead(9);
    // Appended at the end, so the first three projects keep their positions. The due dates and
    // lead must be set beforehand, because the list stores copies.
    db.projects.append(ordering);
    db.projects.append(refresh);

    // 8. Eleven months of paid invoices. The numbers sit well clear of the counter, which stays put.
    const QUuid rotation[] = {coffeeId, bakery.id, yoga.id, interiors.id, dentalId};
    // The client, description and price lists have 5, 4 and 5 entries, and the index sums below
    // are reduced by those lengths. A list that changes size needs its % changed as well.
    const QString descriptions[] = {QStringLiteral("Website work"), QStringLiteral("Brand design"),
                                    QStringLiteral("SEO retainer"), QStringLiteral("Photography")};
    const double prices[] = {1200, 650, 450, 2400, 900};
    // Raised before use, so the first number is INV-0101. The loops make 23 invoices, the last
    // being INV-0123; three digits after "INV-0" keep the numbers four digits long.
    int k = 100;
    for (int m = 1; m <= 11; ++m) {
        const QDateTime month = monthsBefore(now, m);
        // Gives two, three or one invoice a month in turn: m = 1 makes two, m = 2 three and m = 3
        // one.
        for (int i = 0; i <= m % 3; ++i) {
            ++k;
            // Invoices in one month are six days apart. Even the latest, one month back plus 6
            // days, is paid 10 days later and due 14 days later, which is still before today.
            const QDateTime issue = daysFrom(month, 6 * i);
            // For m = 1 and i = 1 this is descriptions[2], "SEO retainer", at prices[3], 2400. The
            // client, rotation[2], is the yoga studio.
            const QList<InvoiceLine> lines = {
                line(descriptions[(m + i) % 4], 1, prices[(2 * m + i) % 5], 20)};
            // The payment is worked out from the lines, so each invoice is settled exactly: 2400
            // at 20% is paid with 2880. It arrives 10 days after issue, four days before it is
            // due.
            db.invoices.append(invoice(QStringLiteral("INV-0") + QString::number(k), rotation[(m + i) % 5],
                                       std::nullopt, issue, daysFrom(issue, 14), issue,
                                       InvoiceTemplate::classic, lines,
                                       {payment(daysFrom(issue, 10), LineTotals::total(lines))}));
        }
    }
}
