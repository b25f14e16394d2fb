#include "TestSupport.h"

#include "integrations/core/CalendarSync.h"
#include "integrations/core/IcsCalendarStore.h"
#include "model/core/Clock.h"
#include "store/core/Store.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace IcsCalendarStoreTestFile {

// The sync over the iCalendar file of a fresh data folder, with one open project due 15 January.
struct Fixture {
    FreshDataDir dir;
    Store store{dir.options()};
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    QString path = IcsCalendarStore::pathIn(dir.path());
    CalendarSync sync{std::make_unique<IcsCalendarStore>(path), settings};

    Fixture() {
        Clock::setNow(localTime(2026, 12, 17, 14, 5));
        sync.setEnabled(true);
        store.update([](Database& db) {
            Project project = Project::create(QStringLiteral("Site"));
            project.id = testId(2);
            project.number = QStringLiteral("P-0004");
            project.dueDate = localTime(2027, 1, 15, 17);
            db.projects.append(project);
        });
    }
    ~Fixture() { Clock::setNow(std::nullopt); }

    // One whole sync, waited for.
    void syncNow() {
        sync.syncNow(store);
        sync.waitForWork();
    }

    // Dates the file back, so any later write shows.
    void ageFile() const {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(localTime(2020, 1, 1), QFileDevice::FileModificationTime));
    }
    bool untouched() const { return QFileInfo(path).lastModified() == localTime(2020, 1, 1); }

    QString text() const { return QString::fromUtf8(readFile(path)).remove(u'\r'); }
    int events() const { return text().count(QStringLiteral("BEGIN:VEVENT")); }
};

// What the calendar meets: files planted where it lives, a title it can't hold as it is.
enum class Hostile { linkedFile, linkedFolder, deeplyNested, oversized, hugeLine, controlCharacters };

// A calendar file that is fine but for `middle`, between its first and last lines.
QByteArray calendarAround(const QByteArray& middle) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Tamrel Studio\r\n" + middle + "END:VCALENDAR\r\n";
}

const char handAdded[] = "BEGIN:VEVENT\r\nUID:by-hand\r\nSUMMARY:Dentist\r\nDTSTART;VALUE=DATE:20270110\r\n"
                         "END:VEVENT\r\n";

class IcsCalendarStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One all-day event in a calendar file only the user can read, named for calendar apps.
    void writesTheCalendarFile() {
        Fixture f;
        f.syncNow();
        QCOMPARE(f.sync.calendarId(), f.path);
        const QString text = f.text();
        for (const char* line : {"X-WR-CALNAME:Tamrel Studio", "VERSION:2.0", "SUMMARY:Due: P-0004 Site",
                                 "DESCRIPTION:Project deadline in Tamrel Studio.",
                                 "DTSTART;VALUE=DATE:20270115", "DTEND;VALUE=DATE:20270116",
                                 "URL:vedoverevuze://calendar/project-0A1B2C3D-0000-4000-8000-000000000002"})
            QVERIFY2(text.contains(QLatin1String(line) + u'\n'), line);
        QCOMPARE(f.events(), 1);
        QCOMPARE(QFile::permissions(f.path) & 0x0777, QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFile::permissions(QFileInfo(f.path).absolutePath()) & 0x0777,
                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }

    // The calendar is shown in the accent colour, as a CSS name and as itself, and a later run with
    // another accent colours it anew.
    void colouredWithTheAccent() {
        Fixture f;
        f.sync.setColour(QColor(0x06, 0x82, 0xE2));
        f.syncNow();
        QString text = f.text();
        QCOMPARE(text.count(QStringLiteral("\nCOLOR:")), 1);
        QVERIFY(text.contains(QStringLiteral("\nCOLOR:dodgerblue\n")));
        QVERIFY(text.contains(QStringLiteral("\nX-APPLE-CALENDAR-COLOR:#0682E2\n")));
        // Both belong to the calendar, before its first event.
        QVERIFY(text.indexOf(QStringLiteral("X-APPLE-CALENDAR-COLOR")) <
                text.indexOf(QStringLiteral("BEGIN:VEVENT")));
        f.ageFile();
        f.syncNow();
        QVERIFY(f.untouched());

        CalendarSync next{std::make_unique<IcsCalendarStore>(f.path), f.settings};
        next.setColour(QColor(0x16, 0xA3, 0x4A));
        next.syncNow(f.store);
        next.waitForWork();
        text = f.text();
        QCOMPARE(text.count(QStringLiteral("\nCOLOR:")), 1);
        QCOMPARE(text.count(QStringLiteral("\nX-APPLE-CALENDAR-COLOR:")), 1);
        QVERIFY(text.contains(QStringLiteral("\nCOLOR:seagreen\n")));
        QVERIFY(text.contains(QStringLiteral("\nX-APPLE-CALENDAR-COLOR:#16A34A\n")));
        QCOMPARE(f.events(), 1);
    }

    // A sync that changes nothing leaves the file as it was, not even rewritten.
    void unchangedSyncLeavesTheFile() {
        Fixture f;
        f.syncNow();
        const QByteArray before = readFile(f.path);
        f.ageFile();
        f.syncNow();
        QVERIFY(f.untouched());
        QCOMPARE(readFile(f.path), before);
    }

    // Commas, semicolons, backslashes and line breaks are escaped in the file and read back as they
    // were, so such a title doesn't rewrite its event at every sync.
    void textsRoundTrip() {
        Fixture f;
        f.store.update(
            [](Database& db) { db.projects[0].name = QStringLiteral("Shop, café; 50\\50\nphase 2"); });
        f.syncNow();
        QVERIFY(
            f.text().contains(QStringLiteral("SUMMARY:Due: P-0004 Shop\\, café\\; 50\\\\50\\nphase 2\n")));
        f.ageFile();
        f.syncNow();
        QVERIFY(f.untouched());
    }

    // Read back at every sync: an event added by hand goes, an edited one is put back.
    void handEditsUndone() {
        Fixture f;
        f.syncNow();
        QString text = f.text();
        text.replace(QStringLiteral("SUMMARY:Due: P-0004 Site"), QStringLiteral("SUMMARY:Moved by me"));
        text.replace(QStringLiteral("END:VCALENDAR"),
                     QLatin1String(handAdded) + QStringLiteral("END:VCALENDAR"));
        writeFile(f.path, text.toUtf8());
        f.syncNow();
        QCOMPARE(f.events(), 1);
        QVERIFY(f.text().contains(QStringLiteral("SUMMARY:Due: P-0004 Site\n")));
        QVERIFY(!f.text().contains(QStringLiteral("Dentist")));
    }

    // Dates years away are matched like any other: one event however many syncs.
    void farDatesMadeOnce() {
        Fixture f;
        f.store.update([](Database& db) { db.projects[0].dueDate = localTime(2040, 6, 1); });
        f.syncNow();
        f.syncNow();
        QCOMPARE(f.events(), 1);
        QVERIFY(f.text().contains(QStringLiteral("DTSTART;VALUE=DATE:20400601\n")));
    }

    // Whatever is planted at the calendar's file or folder is never written through nor handed to
    // the parser past the caps: a planted file is kept aside under a new name (a link as the
    // link, its target untouched) and a fresh calendar written; a linked folder is left alone.
    // The status line says which. A task's title brings control characters, which iCalendar
    // allows only as TAB: the others leave it on its way into the file (a line feed escaped).
    void hostileInputs_data() {
        QTest::addColumn<Hostile>("hostile");
        QTest::addColumn<QString>("status");
        const QString keptAside = "The calendar file couldn't be used, so it was kept aside as "
                                  "“tamrel-studio-unreadable-1797516300.ics” and a new one written. "
                                  "1 date in the “Tamrel Studio” calendar · updated 14:05";
        QTest::newRow("symlinked file") << Hostile::linkedFile << keptAside;
        QTest::newRow("symlinked folder")
            << Hostile::linkedFolder
            << "The calendar's folder is a link or isn't yours, so nothing was written there. The Tamrel "
               "Studio calendar couldn't be created.";
        QTest::newRow("deeply nested BEGIN:VEVENT") << Hostile::deeplyNested << keptAside;
        QTest::newRow("oversized file") << Hostile::oversized << keptAside;
        QTest::newRow("a huge single line") << Hostile::hugeLine << keptAside;
        QTest::newRow("control characters in a task title")
            << Hostile::controlCharacters << "2 dates in the “Tamrel Studio” calendar · updated 14:05";
    }
    void hostileInputs() {
        QFETCH(Hostile, hostile);
        QFETCH(QString, status);
        Fixture f;
        // The user's own calendar elsewhere, which a link points at.
        const QString outside = f.dir.file(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(outside));
        const QString theirs = outside + QStringLiteral("/tamrel-studio.ics");
        const QByteArray theirText = calendarAround(handAdded);
        writeFile(theirs, theirText);
        QVERIFY(QFile::setPermissions(theirs, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QString folder = QFileInfo(f.path).absolutePath();
        QByteArray planted;
        switch (hostile) {
        case Hostile::linkedFile:
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::link(theirs, f.path));
            break;
        case Hostile::linkedFolder:
            QVERIFY(QFile::link(outside, folder));
            break;
        case Hostile::deeplyNested:
            planted = calendarAround(QByteArray("BEGIN:VEVENT\r\n").repeated(100000) +
                                     QByteArray("END:VEVENT\r\n").repeated(100000));
            break;
        case Hostile::oversized: {
            const QByteArray event = "BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:Filler\r\nEND:VEVENT\r\n";
            planted = calendarAround(event.repeated(IcsCalendarStore::maxFileBytes / event.size() + 1));
            break;
        }
        case Hostile::hugeLine:
            planted = calendarAround("X-FILLER:" + QByteArray(10 << 20, 'x') + "\r\n");
            break;
        case Hostile::controlCharacters:
            f.sync.setTasksSetting(QStringLiteral("Everyone's"));
            f.store.update([](Database& db) {
                TaskItem task = TaskItem::create(QStringLiteral("Call\x01 Bob\x1b[31m\tred\x7f\r\nnext\x0b"));
                task.dueDate = localTime(2027, 1, 20, 9);
                db.tasks.append(task);
            });
            break;
        }
        if (!planted.isEmpty()) {
            QVERIFY(QDir().mkpath(folder));
            writeFile(f.path, planted);
        }
        f.settings.setValue(QStringLiteral("calendarId"), f.path);

        f.syncNow();
        QCOMPARE(f.sync.status(), status);
        QCOMPARE(readFile(theirs), theirText);
        QCOMPARE(QFile::permissions(theirs) & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
        if (hostile == Hostile::linkedFolder) {
            QCOMPARE(QFileInfo(folder).symLinkTarget(), outside);
            QCOMPARE(QDir(outside).entryList(QDir::Files | QDir::System), QStringList{"tamrel-studio.ics"});
            return;
        }
        QVERIFY(!QFileInfo(f.path).isSymLink());
        const QByteArray written = readFile(f.path);
        for (char c : written)
            QVERIFY2(uchar(c) >= 0x20 ? uchar(c) != 0x7f : c == '\r' || c == '\n' || c == '\t',
                     qPrintable(QString::number(uchar(c), 16)));
        const QString copy = folder + QStringLiteral("/tamrel-studio-unreadable-1797516300.ics");
        if (hostile == Hostile::controlCharacters) {
            QVERIFY(f.text().contains(QStringLiteral("SUMMARY:Task: Call Bob[31m\tred\\nnext\n")));
            QVERIFY(!QFile::exists(copy));
        } else if (hostile == Hostile::linkedFile) {
            QCOMPARE(QFileInfo(copy).symLinkTarget(), theirs);
        } else {
            QCOMPARE(readFile(copy), planted);
        }
        // Taken as its own from now on: the next sync neither keeps anything aside nor writes.
        f.ageFile();
        f.syncNow();
        QVERIFY(f.untouched());
        QCOMPARE(f.sync.status(),
                 hostile == Hostile::controlCharacters
                     ? status
                     : QStringLiteral("1 date in the “Tamrel Studio” calendar · updated 14:05"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System).size(),
                 hostile == Hostile::controlCharacters ? 1 : 2);
    }

    // Removing deletes the file and forgets it; the next sync makes a new one.
    void removeDeletesTheFile() {
        Fixture f;
        f.syncNow();
        f.sync.removeCalendar();
        f.sync.waitForWork();
        QVERIFY(!QFile::exists(f.path));
        QCOMPARE(f.sync.calendarId(), QString());
        QCOMPARE(f.sync.status(), QString());
        f.syncNow();
        QCOMPARE(f.events(), 1);
    }

    // Only its own file is ever written or removed, whatever identifier the settings hold.
    void onlyItsOwnFile() {
        Fixture f;
        const QString other = f.dir.file(QStringLiteral("other.ics"));
        writeFile(other, "keep me");
        f.settings.setValue(QStringLiteral("calendarId"), other);
        f.syncNow();
        QCOMPARE(f.sync.calendarId(), f.path);
        f.settings.setValue(QStringLiteral("calendarId"), other);
        f.sync.removeCalendar();
        f.sync.waitForWork();
        QCOMPARE(readFile(other), QByteArray("keep me"));
    }
};

TAMREL_TEST(IcsCalendarStoreTest)

} // namespace IcsCalendarStoreTestFile

#include "IcsCalendarStoreTest.moc"
