#pragma once

#include "store/core/StoreOptions.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <optional>

// Qt Test waits 5 s unless told; a machine busy with builds on every core, the test's own X server
// and window manager among them, can take several times that to show a window or hand on an event.
// Every wait of the tests is this long and says what it waited for.
constexpr int busyMachineMs = 30000;
#define TRY_VERIFY(expr) QTRY_VERIFY2_WITH_TIMEOUT(expr, "not so within 30 s", busyMachineMs)
#define TRY_VERIFY2(expr, message) QTRY_VERIFY2_WITH_TIMEOUT(expr, message, busyMachineMs)
#define TRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, busyMachineMs)
#define VERIFY_EXPOSED(window)                                                                               \
    QVERIFY2(QTest::qWaitForWindowExposed(window, busyMachineMs), "the window was not shown within 30 s")
#define VERIFY_ACTIVE(window)                                                                                \
    QVERIFY2(QTest::qWaitForWindowActive(window, busyMachineMs), "the window was not made active within 30 " \
                                                                 "s")
static_assert(busyMachineMs == 30000, "the messages above say 30 s");

// Every Qt Test class of a folder registers itself here; the shared main runs them all.
using TestFactory = QObject* (*)();
bool registerTest(const char* name, TestFactory factory);

#define TAMREL_TEST(Class)                                                                                   \
    static const bool Class##_registered = registerTest(#Class, []() -> QObject* { return new Class; });

// The folder this test process keeps QSettings in, private to the process.
QString processSettingsFolder();
void setProcessSettingsFolder(const QString& folder);

// A fixed id for test record n (written with lower-case letters, so reading them is tested too).
QUuid testId(int n);
// testId(n), or none for 0: a table's way of saying "no link".
std::optional<QUuid> testIdOrNone(int n);
// A local date and time, as the user's calendar shows it.
QDateTime localTime(int y, int m, int d, int h = 12, int min = 0, int s = 0);
// The day `date` falls on in the user's calendar.
QDate localDay(const QDateTime& date);

// Writes a file, making its folder; a write that fails fails the test.
void writeFile(const QString& path, const QByteArray& bytes);
// Writes `bytes` as `name` in `folder` and, when `size` is given, sets the file to that many bytes
// (sparse: a 25 MB limit needs no 25 MB written). Gives the file's path.
QString makeFile(const QString& folder, const QString& name, qint64 size = -1,
                 const QByteArray& bytes = "data");
// A file's bytes, or "<unreadable>".
QByteArray readFile(const QString& path);

// Path of a file in tests/fixtures.
QString fixturePath(const QString& name);

// A fresh, empty data folder for one test; BRINDLEPAD_DATA_DIR points at it while it lives.
class FreshDataDir {
public:
    FreshDataDir();
    ~FreshDataDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    // Options for a store working in this folder.
    StoreOptions options() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// One text per item, in order, as a test compares a list: `textsOf(invoices, &Invoice::number)`.
template <class List, class Member> QStringList textsOf(const List& items, Member member) {
    QStringList out;
    for (const auto& item : items)
        out << std::invoke(member, item);
    return out;
}
