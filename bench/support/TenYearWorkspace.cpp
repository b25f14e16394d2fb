/*
 * Makes a workspace whose counts, dates and amounts follow from loop indexes, and saves it through
 * a real Store. fill and addWork only change the Database they are given, and addWork walks the
 * projects already in it, so it has to run after them. write picks the folder, opens a Store
 * there, applies the fill function and saves at once. The folder passes from useDataFolder to
 * options through an environment variable, which the whole process shares.
 */
#include "TenYearWorkspace.h"
#include "invoicing/core/StoreHooks.h"

#include "Measure.h"

#include "store/core/Store.h"

#include <QFileInfo>

#include <cstdio>

void TenYearWorkspace::fill(Database& db) {
    const QDateTime start = QDateTime(QDate(2016, 1, 1), QTime(9, 0), Qt::UTC);
    for (int c = 0; c < 300; ++c) {
        Client client = Client::create(QStringLiteral("Client %1").arg(c));
        client.contacts = {
            Contact::create(QStringLiteral("Contact %1").arg(c), QStringLiteral("c%1@example.com").arg(c))};
        db.clients.append(client);
    }
    for (int p = 0; p < 1000; ++p) {
        // The remainder deals projects out in turn: the first 100 clients get four and the other
        // 200 get three.
        Project project = Project::create(QStringLiteral("Project %1").arg(p), db.clients[p % 300].id);
        project.number = QStringLiteral("P-%1").arg(p + 1, 4, 10, QLatin1Char('0'));
        project.hourlyRate = 75;
        // A project's entries fall on 50 days in a row. After 73 projects (73 * 50 = 3650) the
        // dates start again at the first day.
        for (int t = 0; t < 50; ++t)
            project.timeEntries.append(TimeEntry::create(1.5, QStringLiteral("Work on item %1").arg(t), true,
                                                         start.addDays((p * 50 + t) % 3650)));
        db.projects.append(project);
    }
    for (int i = 0; i < 5000; ++i) {
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        invoice.clientId = db.clients[i % 300].id;
        invoice.issueDate = start.addDays(i * 3650 / 5000);
        invoice.dueDate = invoice.issueDate.addDays(14);
        for (int l = 0; l < 4; ++l)
            invoice.lines.append(InvoiceLine::create(QStringLiteral("Line %1").arg(l), 2, 120.5, 20));
        // Four lines of 2 at 120.5 make 964, and 20 percent on top gives 1156.8, so this pays the
        // invoice in full. Change the lines and this amount has to follow.
        invoice.payments.append(
            InvoicePayment::create(1156.8, PaymentMethod::bankTransfer, {}, invoice.dueDate));
        invoice.sentAt = invoice.issueDate;
        invoice.taxName = QStringLiteral("VAT");
        invoice.currencyCode = QStringLiteral("GBP");
        db.invoices.append(invoice);
    }
}

void TenYearWorkspace::addWork(Database& db) {
    const QDateTime start = QDateTime(QDate(2016, 1, 1), QTime(17, 0), Qt::UTC);
    const TaskStatus statuses[] = {TaskStatus::todo, TaskStatus::inProgress, TaskStatus::review,
                                   TaskStatus::done};
    for (qsizetype p = 0; p < db.projects.size(); ++p) {
        Project& project = db.projects[p];
        // 4015 days are eleven times 365. Project 1004 is the first to wrap, as 4016 becomes day
        // 1.
        project.dueDate = start.addDays((p * 4) % 4015);
        // The first milestone falls on the project's due date and the others at nine-day steps,
        // wrapped on their own: for p = 1003 the first is on day 4012 and the second on day 6.
        for (int m = 0; m < 5; ++m)
            project.milestones.append(Milestone{QUuid::createUuid(),
                                                QStringLiteral("Milestone %1").arg(m + 1),
                                                start.addDays((p * 4 + m * 9) % 4015), m % 2 == 0});
        for (int r = 0; r < 6; ++r)
            project.requirements.append(
                Requirement{QUuid::createUuid(), QStringLiteral("Requirement %1").arg(r + 1),
                            r % 2 ? RequirementOwner::team : RequirementOwner::client, r >= 3, std::nullopt});
        for (int t = 0; t < 30; ++t) {
            // Numbers tasks across all projects, so the patterns below don't restart with each
            // one. For p = 2 and t = 5, i is 65: in progress (65 % 4 = 1) and due on day 455.
            const int i = int(p) * 30 + t;
            TaskItem task = TaskItem::create(QStringLiteral("Task %1").arg(i), project.id);
            task.status = statuses[i % 4];
            if (i % 6)
                task.dueDate = start.addDays((i * 7) % 4015);
            // Done tasks have i % 4 = 3, so i is odd and never a multiple of 6: they all have a
            // due date. The fallback matters only if those divisors change.
            if (task.status == TaskStatus::done)
                task.completedAt = task.dueDate.value_or(start);
            db.tasks.append(task);
        }
    }
}

void TenYearWorkspace::useDataFolder(const QString& folder) {
    // The setting outlasts write, so a later options() call still gets this folder.
    qputenv("BRINDLEPAD_DATA_DIR", folder.toUtf8());
}

StoreOptions TenYearWorkspace::options() {
    StoreOptions options;
    options.folder = qEnvironmentVariable("BRINDLEPAD_DATA_DIR");
    StoreHooks::attach(options);
    return options;
}

qint64 TenYearWorkspace::write(const QString& folder, void (*fill)(Database&)) {
    useDataFolder(folder);
    // options() reads the variable, so useDataFolder has to come first.
    Store store{options()};
    store.update(fill);
    // Saving now lets the error check and the file size below speak for this workspace.
    store.saveNow();
    if (store.lastError()) {
        std::fprintf(stderr, "Couldn't write the workspace: %s\n", qPrintable(*store.lastError()));
        return -1;
    }
    return QFileInfo(store.dbPath()).size();
}

qint64 TenYearWorkspace::prepare(const QString& folder) {
    Measure::printMachine();
    // Uses the default fill without addWork, which is why the line below names no tasks.
    const qint64 size = write(folder);
    if (size >= 0)
        std::printf("ten-year workspace: 300 clients, 1,000 projects, 50,000 time entries, 5,000 invoices; "
                    "db.json %.1f MB (%lld bytes)\n",
                    double(size) / 1e6, qlonglong(size));
    return size;
}
