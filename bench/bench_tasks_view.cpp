// The Tasks screen with thousands of tasks, as a grouped list and as the board: how long it takes
// to catch up with a change and repaint, against one frame (16 ms). Build with
// `cmake --build <dir> --target benchmarks`, run bench_tasks_view [tasks] [rounds] (5,000 tasks
// and 30 rounds unless given).
#include "model/core/Clock.h"
#include "invoicing/core/StoreHooks.h"
#include "store/core/Store.h"
#include "support/ScreenTiming.h"
#include "tasks/core/TaskActions.h"
#include "tasks/gui/TasksView.h"

#include <QSettings>
#include <QTemporaryDir>

using ScreenTiming::frameMs;
using ScreenTiming::measure;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 30;
    QTemporaryDir dir;
    qputenv("BRINDLEPAD_DATA_DIR", dir.path().toUtf8());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());

    const QDateTime now = QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::LocalTime).toUTC();
    Clock::setNow(now);
    StoreOptions options;
    options.folder = dir.path();
    StoreHooks::attach(options);
    Store store{options};
    store.update([&](Database& db) {
        for (int p = 0; p < 40; ++p)
            db.projects.append(Project::create(QStringLiteral("Project %1").arg(p)));
        const TaskStatus statuses[] = {TaskStatus::todo, TaskStatus::inProgress, TaskStatus::review,
                                       TaskStatus::done};
        for (int i = 0; i < count; ++i) {
            TaskItem task = TaskItem::create(QStringLiteral("Task %1").arg(i), db.projects[i % 40].id);
            task.status = statuses[i % 4];
            task.priority = Priority(i % 4);
            if (i % 3)
                task.dueDate = now.addSecs(qint64(i % 60 - 20) * 86400);
            db.tasks.append(task);
        }
    });
    store.checkpoint();

    TasksView view(store);
    view.resize(1180, 720);
    view.show();
    std::printf("%d tasks, window 1180 x 720, offscreen\n", count);
    for (TaskLayout layout : {TaskLayout::list, TaskLayout::board}) {
        view.setLayout(layout);
        QApplication::processEvents();
        view.repaint();
        std::printf("%s\n", qPrintable(TaskLayouts::rawValue(layout)));
        measure("an unrelated edit (a project renamed)", view, rounds, [&](int round) {
            store.update([round](Database& db) {
                db.projects[round % 40].name = QStringLiteral("Renamed %1").arg(round);
            });
        });
        measure("a task ticked done and back", view, rounds,
                [&](int round) { TaskActions::toggleDone(store, store.db().tasks[round * 7 % count].id); });
        measure("a task added", view, rounds, [&](int round) {
            store.update([&](Database& db) {
                db.tasks.append(TaskItem::create(QStringLiteral("New %1").arg(round)));
            });
        });
    }
    std::printf("goal: one frame, %.0f ms\n", frameMs);
    return 0;
}
