/*
 * Runs typed texts through two functions: parseHours for the number and hoursReadable for whether
 * the text was read whole. The two answers are separate: a bad piece can leave a usable number
 * beside it, and readable text can still come out as 0 hours.
 */
#include "TestSupport.h"

#include "time/core/ParseHours.h"

#include <QTest>

namespace ParseHoursTestFile {

class ParseHoursTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reads_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("hours");
        // Whether the text reads whole, with no slip the hours would pass over.
        QTest::addColumn<bool>("readable");
        QTest::newRow("decimal point") << "1.5" << 1.5 << true;
        QTest::newRow("decimal comma") << "1,5" << 1.5 << true;
        QTest::newRow("hours and minutes") << "1:30" << 1.5 << true;
        QTest::newRow("spaces around") << "  2 " << 2.0 << true;
        QTest::newRow("tab around") << "\t2\t" << 2.0 << true;
        QTest::newRow("trailing colon") << "2:" << 2.0 << true;
        // The empty piece is dropped before places are given out, so 30 lands in the hours place:
        // 30 hours, not half an hour.
        QTest::newRow("empty hours piece dropped") << ":30" << 30.0 << true;
        QTest::newRow("seconds ignored") << "1:30:45" << 1.5 << true;
        QTest::newRow("letter hours") << "a:30" << 0.5 << false;
        // The comma counts as a decimal sign just when there is no colon. Here the hours piece
        // reads as 0 and the 30 minutes leave 0.5.
        QTest::newRow("no comma in colon form") << "1,5:30" << 0.5 << false;
        QTest::newRow("spaced colon") << "1 : 30" << 0.0 << false;
        // The minus sign belongs to the hours piece alone: -1 + 30/60 = -0.5.
        QTest::newRow("negative hours, minutes added") << "-1:30" << -0.5 << true;
        QTest::newRow("negative decimal") << "-2" << -2.0 << true;
        QTest::newRow("empty") << "" << 0.0 << true;
        QTest::newRow("letters") << "abc" << 0.0 << false;
        QTest::newRow("only colons") << "::" << 0.0 << false;
        QTest::newRow("line break kept") << "2\n" << 0.0 << false;
        QTest::newRow("two points") << "1.2.3" << 0.0 << false;
        QTest::newRow("inf") << "inf" << 0.0 << false;
        QTest::newRow("nan") << "nan" << 0.0 << false;
        QTest::newRow("infinity in colon form") << "inf:30" << 0.5 << false;
        QTest::newRow("too large for a double") << "1e400" << 0.0 << false;
        // Each piece fits a double, but 1.79e308 + 1.79e308/60 does not, so the hours fall back to
        // 0 while the text still counts as readable.
        QTest::newRow("sum overflows") << "1.79e308:1.79e308" << 0.0 << true;
    }
    void reads() {
        QFETCH(QString, text);
        QFETCH(double, hours);
        QFETCH(bool, readable);
        QCOMPARE(parseHours(text), hours);
        QCOMPARE(hoursReadable(text), readable);
    }
};

TAMREL_TEST(ParseHoursTest)

} // namespace ParseHoursTestFile
#include "ParseHoursTest.moc"
