// The search palette's query on the ten-year workspace with its work (30,000 tasks) and, from
// addSearchables below, 30,000 client notes, 30,000 logins, 30,000 files and 30,000 expenses:
// every keystroke of typed queries answered by the palette's kept index, against one frame
// (16 ms). Printed beside it: opening the palette the first time (everything indexed) and after
// an edit (what the edit touched indexed again), the first query after an edit, and the rebuild
// per query that the kept index stands for.
//   Goal: a keystroke's search, median <= 16 ms, 95th percentile <= 16 ms, slowest <= 33 ms.
//   Goal: the first search after renaming a client <= 16 ms.
//   Goal: the heap the index holds <= 0.25 x the workspace's db.json.
// Run bench_search [rounds] (5 unless given).
#include "support/Goals.h"
#include "support/Measure.h"
#include "support/TenYearWorkspace.h"

#include "dashboard/core/SearchCache.h"
#include "dashboard/core/SearchIndex.h"
#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "store/core/Store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr double frameMs = 16;
constexpr int limit = 60;

// Notes (100 a client, some long), logins (100 a client), files (50 a client, 15 a project) and
// expenses (30 a project), as a busy studio's ten years leave them.
void addSearchables(Database& db) {
    const QDateTime start = QDateTime(QDate(2016, 1, 1), QTime(10, 0), Qt::UTC);
    for (qsizetype c = 0; c < db.clients.size(); ++c) {
        Client& client = db.clients[c];
        QList<ProjectFile> files;
        QList<Credential> logins;
        for (int n = 0; n < 100; ++n) {
            Note note = Note::create(QStringLiteral("Call %1 about the print run; they asked for samples of "
                                                    "the matte stock before the %2 deadline")
                                         .arg(client.contacts.value(0).name)
                                         .arg(n));
            if (n % 10 == 0)
                note.text += QStringLiteral(" and a longer follow-up about the invoices they are "
                                            "querying, the colour proofs and the delivery slots");
            note.date = start.addDays((c * 100 + n) % 3650);
            client.notes.append(note);
            Credential login = Credential::create(n % 2 ? CredentialKind::service : CredentialKind::webHost);
            login.name = QStringLiteral("Service %1").arg(n);
            login.username = QStringLiteral("studio-%1-%2").arg(c).arg(n);
            login.url = QStringLiteral("https://service%1.example.com/login").arg(n);
            logins.append(login);
            if (n < 50) {
                ProjectFile file = ProjectFile::create(QStringLiteral("Scan %1-%2.pdf").arg(c).arg(n),
                                                       QStringLiteral("stored.pdf"), 120'000 + n);
                file.category = QStringLiteral("Contract");
                files.append(file);
            }
        }
        client.files = files;
        client.credentials = logins;
    }
    for (qsizetype p = 0; p < db.projects.size(); ++p) {
        Project& project = db.projects[p];
        QList<Expense> expenses;
        for (int e = 0; e < 30; ++e) {
            Expense expense = Expense::create();
            expense.description = QStringLiteral("Prints batch %1").arg(e);
            expense.supplier = QStringLiteral("Supplier %1").arg(e % 12);
            expense.cost = 25 + e;
            expense.date = start.addDays((p * 30 + e) % 3650);
            expenses.append(expense);
        }
        project.setExpenseList(expenses);
        for (int f = 0; f < 15; ++f)
            project.files.append(ProjectFile::create(QStringLiteral("Draft %1.png").arg(f),
                                                     QStringLiteral("stored.png"), 80'000));
    }
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing timed(const std::function<void()>& work) {
    Measure::Stopwatch watch;
    work();
    return {watch.wallMs(), watch.cpuMs()};
}

// Every prefix of `query`, as typed.
QStringList keystrokes(const QString& query) {
    QStringList out;
    for (qsizetype i = 1; i <= query.size(); ++i)
        out << query.left(i);
    return out;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Measure::printMachine();
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    QTemporaryDir dir;
    TenYearWorkspace::useDataFolder(dir.path());
    Clock::setNow(QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::LocalTime).toUTC());
    Store store{TenYearWorkspace::options()};
    store.update([](Database& db) {
        TenYearWorkspace::fill(db);
        TenYearWorkspace::addWork(db);
        addSearchables(db);
    });
    store.checkpoint();
    if (!store.saveNow().ok())
        return 1;
    const double fileBytes = double(QFileInfo(dir.filePath(QStringLiteral("db.json"))).size());
    const Database& db = store.db();
    SearchCache cache;
    const qsizetype entries = SearchIndex::entries(db, true, true).size();
    std::printf("workspace: %lld clients, %lld projects, %lld tasks, %lld invoices; %lld search entries; "
                "db.json %.1f MiB\n",
                qlonglong(db.clients.size()), qlonglong(db.projects.size()), qlonglong(db.tasks.size()),
                qlonglong(db.invoices.size()), qlonglong(entries), Measure::mib(fileBytes));

    qsizetype sink = 0;
    // The palette indexes what changed when it opens, before the first keystroke.
    const size_t heapBefore = Measure::heapBytes();
    const Timing cold = timed([&] { cache.prepare(db); });
    const double indexBytes = double(Measure::heapBytes() - heapBefore);
    std::printf("first opening, everything indexed (%lld records): %.1f ms (CPU %.1f ms); the index holds "
                "%.1f MiB\n",
                qlonglong(cache.lastIndexed()), cold.wall, cold.cpu, Measure::mib(indexBytes));

    // Typed queries: a client's name, a number, words in hidden texts, a word found nowhere, and
    // one letter (the most matches).
    const QStringList typed{QStringLiteral("client 123"),  QStringLiteral("inv-0421"),
                            QStringLiteral("matte stock"), QStringLiteral("zebra"),
                            QStringLiteral("e"),           QStringLiteral("prints batch 12"),
                            QStringLiteral("service 42"),  QStringLiteral("scan 17-3")};
    std::vector<double> wall, cpu;
    double slowest = 0;
    QString slowestQuery;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& query : typed) {
            for (const QString& prefix : keystrokes(query)) {
                const Timing t = timed([&] { sink += cache.search(db, prefix, limit).size(); });
                if (round == 0 && qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                    std::printf("  \"%s\": %.2f ms\n", qPrintable(prefix), t.wall);
                wall.push_back(t.wall);
                cpu.push_back(t.cpu);
                if (t.wall > slowest) {
                    slowest = t.wall;
                    slowestQuery = prefix;
                }
            }
        }
    }
    const double keystroke = Measure::median(wall);
    std::vector<double> sorted = wall;
    std::sort(sorted.begin(), sorted.end());
    const double p95 = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
    std::printf("a keystroke: median %.2f ms (CPU %.2f ms), 95th percentile %.2f ms, slowest %.2f ms "
                "(\"%s\"), %zu keystrokes\n",
                keystroke, Measure::median(cpu), p95, slowest, qPrintable(slowestQuery), wall.size());

    // A search typed straight after renaming a client, with no opening between.
    std::vector<double> afterRename;
    for (int round = 0; round < rounds; ++round) {
        store.update(
            [round](Database& data) { data.clients[9].name = QStringLiteral("Moved %1").arg(round); });
        afterRename.push_back(
            timed([&] { sink += cache.search(db, QStringLiteral("moved"), limit).size(); }).wall);
    }
    const double renamed = Measure::median(afterRename);
    std::printf("first search after renaming a client: median %.2f ms, slowest %.2f ms\n", renamed,
                *std::max_element(afterRename.begin(), afterRename.end()));

    // Opening after an edit: a renamed client retitles its projects' tasks and its invoices; then
    // the first keystroke.
    std::vector<double> opening, firstKey;
    qsizetype reindexed = 0;
    for (int round = 0; round < rounds; ++round) {
        store.update(
            [round](Database& data) { data.clients[7].name = QStringLiteral("Renamed %1").arg(round); });
        opening.push_back(timed([&] { cache.prepare(db); }).wall);
        reindexed = cache.lastIndexed();
        firstKey.push_back(timed([&] { sink += cache.search(db, QStringLiteral("r"), limit).size(); }).wall);
    }
    std::printf("opening after renaming a client (%lld records indexed again): median %.2f ms; its first "
                "keystroke: median %.2f ms\n",
                qlonglong(reindexed), Measure::median(opening), Measure::median(firstKey));
    // A query typed without opening first, as when the workspace changes under an open palette.
    std::vector<double> afterEdit;
    for (int round = 0; round < rounds; ++round) {
        store.update(
            [round](Database& data) { data.tasks[round].title = QStringLiteral("Edited %1").arg(round); });
        afterEdit.push_back(
            timed([&] { sink += cache.search(db, QStringLiteral("client"), limit).size(); }).wall);
    }
    std::printf("first query after editing a task: median %.2f ms\n", Measure::median(afterEdit));

    // The rebuild the kept index stands for: every entry made and folded for one query.
    std::vector<double> rebuild;
    for (int round = 0; round < std::min(rounds, 3); ++round)
        rebuild.push_back(
            timed([&] {
                sink += SearchIndex::search(db, QStringLiteral("client 123"), true, true, limit).size();
            }).wall);
    std::printf("a rebuild per query, for comparison: median %.1f ms (%lld)\n", Measure::median(rebuild),
                qlonglong(sink));

    Goals goals;
    goals.judge("a keystroke's search / one frame (16 ms)", keystroke / frameMs, "<= 1",
                keystroke <= frameMs);
    goals.judge("95th percentile of a keystroke / one frame (16 ms)", p95 / frameMs, "<= 1", p95 <= frameMs);
    goals.judge("slowest keystroke / two frames (33 ms)", slowest / 33, "<= 1", slowest <= 33);
    goals.judge("first search after renaming a client / one frame (16 ms)", renamed / frameMs, "<= 1",
                renamed <= frameMs);
    const double indexRatio = indexBytes / fileBytes;
    goals.judge("heap the index holds / db.json", indexRatio, "<= 0.25", indexRatio <= 0.25);
    return goals.exitStatus();
}
