/*
 * Checks the CSV writer from text to disk: quoting and line ends, numbers that ignore the locale,
 * and saving through a panel. The save tests use a fresh data folder, a Store that receives any
 * error and a scripted panel that gives the chosen path and records what was revealed. A save that
 * worked leaves no error and shows the file; one that was cancelled or failed returns false and
 * shows nothing.
 */
#include "LocaleScope.h"
#include "ScriptedSavePanel.h"
#include "TestSupport.h"

#include "reports/core/CSV.h"
#include "store/core/Store.h"

#include <QDir>
#include <QTest>

#include <sys/stat.h>

namespace CsvTestFile {

class CsvTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void make_data() {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("text");
        using Rows = QList<QStringList>;
        QTest::newRow("header alone") << QStringList{"A", "B"} << Rows() << "A,B\r\n";
        // A comma, quote or line break puts the field in quotes, and each quote inside is doubled:
        // x,"y" becomes "x,""y""".
        QTest::newRow("quotes doubled") << QStringList{"x,\"y\""} << Rows() << "\"x,\"\"y\"\"\"\r\n";
        QTest::newRow("a lone quote") << QStringList{"\""} << Rows() << "\"\"\"\"\r\n";
        QTest::newRow("a lone comma") << QStringList{","} << Rows() << "\",\"\r\n";
        // The break inside the field stays a bare line feed; CRLF is for the ends of rows.
        QTest::newRow("line feed kept inside") << QStringList{"a\nb", "c"} << Rows() << "\"a\nb\",c\r\n";
        QTest::newRow("bare carriage return quoted") << QStringList{"a\rb"} << Rows() << "\"a\rb\"\r\n";
        QTest::newRow("edge spaces and empties bare")
            << QStringList{" a ", "", "b "} << Rows() << " a ,,b \r\n";
        // Rows are neither padded nor cut to the width of the header, and an empty row is a bare
        // line end.
        QTest::newRow("ragged rows") << QStringList{"A", "B", "C"}
                                     << Rows{{"1"}, {"1", "2", "3", "4"}, {}, {"Name", "1.50", ""}}
                                     << "A,B,C\r\n1\r\n1,2,3,4\r\n\r\nName,1.50,\r\n";
        QTest::newRow("not ASCII") << QStringList{"Café – €"} << Rows{{"naïve"}} << "Café – €\r\nnaïve\r\n";
    }
    void make() {
        QFETCH(QStringList, header);
        QFETCH(QList<QStringList>, rows);
        QTEST(CSV::make(header, rows), "text");
    }

    // "%.2f" of the C locale: a full stop under a decimal-comma locale, the binary value rounded.
    void fixedWhateverTheLocale_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("two places") << 2.5 << 2 << "2.50";
        QTest::newRow("no grouping") << 1234567.891 << 2 << "1234567.89";
        QTest::newRow("an eighth rounds down as printf does") << 0.125 << 2 << "0.12";
        QTest::newRow("third of an hour") << 1.0 / 3 << 2 << "0.33";
        QTest::newRow("negative") << -280.0 << 2 << "-280.00";
        QTest::newRow("zero") << 0.0 << 2 << "0.00";
        QTest::newRow("one place") << 70.0 << 1 << "70.0";
        QTest::newRow("one place, two thirds") << 200.0 / 3 << 1 << "66.7";
    }
    void fixedWhateverTheLocale() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        // Checked once before the locale changes and again under it, so a failure tells a wrong
        // format from one that follows the locale.
        QCOMPARE(CSV::fixed(value, decimals), text);
        const LocaleScope german(QLocale(QLocale::German, QLocale::Germany), "de_DE.UTF-8");
        // If the system lacked this locale, the checks below would run under the old one and prove
        // nothing.
        QVERIFY(german.cLocaleSet());
        char probe[16];
        // Shows that plain printf does write a decimal comma at this point, so the last comparison
        // is a real test.
        std::snprintf(probe, sizeof probe, "%.2f", 2.5);
        QCOMPARE(QByteArray(probe), QByteArray("2,50"));
        QCOMPARE(CSV::fixed(value, decimals), text);
    }

    void savedAsUtf8ReplacingTheFileAndRevealed() {
        FreshDataDir dir;
        Store store(dir.options());
        const QString path = dir.file(QStringLiteral("out.csv"));
        // Far longer than the new text, so old bytes left behind the end would show in the
        // comparison.
        writeFile(path, QByteArray(5000, 'x'));
        ScriptedSavePanel panel;
        panel.answer = path;
        QVERIFY(CSV::save(store, panel, QStringLiteral("Café,1\r\n"), QStringLiteral("Report-Projects.csv")));
        // Two bytes for the é and no byte order mark in front.
        QCOMPARE(readFile(path), QByteArray("Caf\xc3\xa9,1\r\n"));
        QCOMPARE(panel.suggested, QStringList{"Report-Projects.csv"});
        QCOMPARE(panel.revealed, QStringList{path});
        QVERIFY(!store.lastError());
    }

    // An export carries clients' names and money: the user's only, whether the file is new or
    // replaces one others could read, whatever the umask.
    void savedForTheUserOnly_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("replaces a 0644 file") << true;
    }
    void savedForTheUserOnly() {
        QFETCH(bool, existing);
        FreshDataDir dir;
        Store store(dir.options());
        const QString path = dir.file(QStringLiteral("Report-Projects.csv"));
        if (existing) {
            writeFile(path, "old");
            // Set outright, because the mode of a newly written file depends on the umask.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        }
        // Under 022 an ordinary new file can come out as 0644, so the 0600 expected below can't be
        // owed to a strict umask. The old value is put back before the first check, since a
        // failing QVERIFY leaves the function at once and later tests would inherit the change.
        const mode_t before = ::umask(022);
        ScriptedSavePanel panel;
        panel.answer = path;
        const bool saved = CSV::save(store, panel, QStringLiteral("A\r\n"), QStringLiteral("a.csv"));
        ::umask(before);
        QVERIFY(saved);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The mask drops the file type bits, which st_mode also holds.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    void cancelledWritesAndRevealsNothing() {
        FreshDataDir dir;
        Store store(dir.options());
        // Left without an answer, the panel acts as a user who cancels.
        ScriptedSavePanel panel;
        // Listed after the store is made, so files it creates on opening don't count as a change.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        QVERIFY(!CSV::save(store, panel, QStringLiteral("A\r\n"), QStringLiteral("a.csv")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        QVERIFY(panel.revealed.isEmpty());
        QVERIFY(!store.lastError());
    }

    // A failed write says so in one sentence and shows no file.
    void failedWriteIsReportedNotRevealed() {
        FreshDataDir dir;
        Store store(dir.options());
        ScriptedSavePanel panel;
        // The parent folders don't exist, so the file can't be created.
        panel.answer = dir.file(QStringLiteral("gone/folder/a.csv"));
        QVERIFY(!CSV::save(store, panel, QStringLiteral("A\r\n"), QStringLiteral("a.csv")));
        QVERIFY(panel.revealed.isEmpty());
        QVERIFY(store.lastError());
        QVERIFY2(store.lastError()->startsWith(QStringLiteral("Couldn't save the file: ")),
                 qPrintable(*store.lastError()));
        // The sentence must go on after the colon and give some reason.
        QVERIFY(store.lastError()->size() > QStringLiteral("Couldn't save the file: ").size());
        QVERIFY(!QFile::exists(*panel.answer));
    }
};

TAMREL_TEST(CsvTest)

} // namespace CsvTestFile
#include "CsvTest.moc"
