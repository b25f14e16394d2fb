/*
 * Checks the wording of file sizes, which go up in steps of 1000 and not 1024, and of the line
 * that joins a number of files to their total size.
 */
#include "TestSupport.h"

#include "ui/core/FileSizeText.h"

#include <QLocale>
#include <QTest>

namespace FileSizeTextTestFile {

class FileSizeTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected texts use a decimal point, so the default locale is fixed before each row.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void bytes_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << Q_INT64_C(0) << QStringLiteral("0 bytes");
        QTest::newRow("one") << Q_INT64_C(1) << QStringLiteral("1 byte");
        QTest::newRow("under a kilobyte") << Q_INT64_C(999) << QStringLiteral("999 bytes");
        QTest::newRow("decimal kilobyte") << Q_INT64_C(1000) << QStringLiteral("1 KB");
        // 12288 / 1000 = 12.288, and kilobytes are shown without decimals.
        QTest::newRow("12 KB") << Q_INT64_C(12288) << QStringLiteral("12 KB");
        // Rounds to 1000 KB, which has to move on to the next unit.
        QTest::newRow("rounds up into megabytes") << Q_INT64_C(999999) << QStringLiteral("1 MB");
        QTest::newRow("one decimal for MB") << Q_INT64_C(1550000) << QStringLiteral("1.6 MB");
        // 25 × 1024 × 1024 bytes, hence 26.2 and not 25 in decimal megabytes.
        QTest::newRow("the 25 MB cap") << Q_INT64_C(26214400) << QStringLiteral("26.2 MB");
        QTest::newRow("GB trailing zero dropped") << Q_INT64_C(1500000000) << QStringLiteral("1.5 GB");
        QTest::newRow("negative as zero") << Q_INT64_C(-5) << QStringLiteral("0 bytes");
    }
    void bytes() {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(FileSizeText::bytes(count), text);
    }

    void summary_data() {
        QTest::addColumn<qsizetype>("files");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        // Without files the size is left out altogether.
        QTest::newRow("none") << qsizetype(0) << Q_INT64_C(0) << QStringLiteral("No files");
        QTest::newRow("one") << qsizetype(1) << Q_INT64_C(12288) << QStringLiteral("1 file · 12 KB");
        // A whole number of megabytes gets no ".0".
        QTest::newRow("two") << qsizetype(2) << Q_INT64_C(2000000) << QStringLiteral("2 files · 2 MB");
    }
    void summary() {
        QFETCH(qsizetype, files);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        QCOMPARE(FileSizeText::filesSummary(files, total), text);
    }
};

TAMREL_TEST(FileSizeTextTest)

} // namespace FileSizeTextTestFile
#include "FileSizeTextTest.moc"
