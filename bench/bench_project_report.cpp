// The project report of a large project (500 finished tasks, 5,000 time entries): its pages
// (estimated, then checked by measure) against 100 ms, and its PDF against a bare QPainter
// drawing of the same texts and rules on a QPdfWriter (goal: at most 2×, as the invoice's).
// Build with `cmake --build <dir> --target benchmarks`, run bench_project_report [rounds] (10).
#include "support/Goals.h"
#include "support/Measure.h"

#include "documents/core/DocumentFonts.h"
#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "reports/core/ProjectReport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Acme's project with 500 finished tasks (titles of one and two lines), 200 open ones, 12
// milestones, 20 requirements and 5,000 time entries spread over the tasks and other work.
Database largeProject(Project& out) {
    Database db;
    db.settings.businessName = QStringLiteral("Studio Nine");
    db.settings.email = QStringLiteral("hello@studionine.test");
    Client acme = Client::create(QStringLiteral("Acme Ltd"));
    acme.contacts = {Contact::create(QStringLiteral("Ann Lee"), QStringLiteral("ann@acme.test"))};
    Project site = Project::create(QStringLiteral("Website rebuild"), acme.id);
    site.startDate = QDateTime(QDate(2023, 1, 9), QTime(9, 0));
    QList<TaskItem> tasks;
    // The index alone decides what each task is like, so every run measures the same mix: numbers
    // divisible by three get the long title (234 of the 700), and the first 500 are finished.
    for (int i = 0; i < 700; ++i) {
        TaskItem task = TaskItem::create(
            i % 3 ? QStringLiteral("Task %1: page templates").arg(i)
                  : QStringLiteral(
                        "Task %1: checkout flow with address lookup, saved cards and the order summary "
                        "email")
                        .arg(i),
            site.id);
        // Integer division puts three tasks on each day: task 499 is created on day 166 and
        // completed on day 168.
        task.createdAt = site.startDate.addDays(i / 3);
        if (i < 500) {
            task.status = TaskStatus::done;
            task.completedAt = task.createdAt.addDays(2);
        } else {
            task.status = TaskStatus::inProgress;
        }
        tasks << task;
    }
    // Amounts cycle through 0.25 to 2.0 in quarter steps, and fifteen entries share a day, so the
    // last one falls on day 333.
    for (int i = 0; i < 5000; ++i) {
        TimeEntry entry =
            TimeEntry::create(0.25 + (i % 8) * 0.25, QString(), true, site.startDate.addDays(i / 15));
        // Every tenth entry stays without a task, which leaves 4,500 linked ones. As 700 is a
        // multiple of ten, tasks 0, 10, 20 and so on never get an entry: entry 710 is skipped,
        // entry 711 goes to task 11.
        if (i % 10)
            entry.taskId = tasks[i % 700].id;
        site.timeEntries << entry;
    }
    // Thirty days apart, the twelve milestones reach day 330 and so span nearly the whole run of
    // time entries.
    for (int i = 0; i < 12; ++i)
        site.milestones << Milestone{QUuid::createUuid(), QStringLiteral("Milestone %1").arg(i + 1),
                                     site.startDate.addDays(30 * i), i < 8};
    for (int i = 0; i < 20; ++i)
        site.requirements << Requirement{QUuid::createUuid(), QStringLiteral("Requirement %1").arg(i + 1),
                                         RequirementOwner::client, i % 2 == 0, std::nullopt};
    db.clients = {acme};
    db.projects = {site};
    db.tasks = tasks;
    // Copied only once the project is filled, so the caller's project has the same id and contents
    // as the one in the database, and the tasks' project id matches both.
    out = site;
    return db;
}

// The same texts and rules drawn with plain QPainter calls, without layout or pagination.
QByteArray bareDrawing(const QList<PageDrawing>& pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Tamrel Studio"));
    // At 72 dots an inch one painter unit is one point, so with the zero margins below an A4 page
    // measures 595 x 842 from its corner.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The writer starts with its first page open; a call before page 0 would leave a blank
        // sheet in front.
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRectF(0, 0, 595, 842), Qt::white);
        for (const PageDrawing::Item& item : pages[i].items()) {
            if (item.text) {
                painter.setFont(item.text->font());
                painter.setPen(item.color);
                // Only the item's corner and height are kept: the width is a flat 515, and 20 more
                // units of height leave room if the text wraps differently here.
                const QRectF rect(item.rect.topLeft(), QSizeF(515, item.rect.height() + 20));
                painter.drawText(rect, int(Qt::TextWordWrap | item.text->textOption().alignment()),
                                 item.text->text());
            } else {
                painter.fillRect(item.rect, item.color);
            }
        }
    }
    // Ending the painter writes the closing parts of the PDF into the buffer, so it has to come
    // before the bytes are returned.
    painter.end();
    return bytes;
}

// Each round has its own stopwatch, and taking the median keeps one interrupted round from
// shifting the figure.
double medianMs(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        Measure::Stopwatch watch;
        work();
        times.push_back(watch.wallMs());
    }
    return Measure::median(times);
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform while the application object is constructed, so this has to come
    // first; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 10;
    Measure::printMachine();
    if (!DocumentFonts::load())
        std::printf("warning: the DejaVu fonts are missing; figures use the desktop's fonts\n");

    Project site;
    // This call also fills `site`, which every report below is made from.
    const Database db = largeProject(site);
    ReportOptions options;
    options.requirements = true;
    options.openTasks = true;

    ProjectReport::pages(site, db, options); // fonts and faces made once, as after the first preview
    qsizetype count = 0;
    const double pagesMs = medianMs(rounds, [&] { count = ProjectReport::pages(site, db, options).size(); });
    std::printf("pages: %lld pages in %.1f ms\n", qlonglong(count), pagesMs);
    Goals goals;
    goals.judge("pages of 500 tasks and 5,000 entries / 100 ms", pagesMs / 100, "< 1", pagesMs < 100);

    // The layouts are made outside the timing, so the bare figure covers drawing alone, while the
    // report's PDF is timed from the project data to the finished bytes.
    TextSetter setter;
    QList<PageDrawing> drawings;
    for (const ProjectReportPage& page : ProjectReport::pages(site, db, options))
        drawings << page.layout(setter);
    // One untimed drawing first, so the first timed round doesn't carry one-time costs such as
    // loading fonts.
    bareDrawing(drawings);
    qsizetype size = 0;
    const double pdfMs = medianMs(rounds, [&] { size = ProjectReport::pdfData(site, db, options).size(); });
    const double bareMs = medianMs(rounds, [&] { bareDrawing(drawings); });
    std::printf("PDF: %.1f ms (%lld bytes), bare QPainter drawing %.1f ms\n", pdfMs, qlonglong(size), bareMs);
    // The ratio compares two medians from the same run: 30 ms against 20 ms gives 1.5 and meets
    // the goal, and exactly 2 still does.
    goals.judge("report PDF / bare drawing", pdfMs / bareMs, "<= 2", pdfMs / bareMs <= 2);
    return goals.exitStatus();
}
