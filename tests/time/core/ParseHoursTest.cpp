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
        QTest::newRow("decimal point") << "1.5" << 1.5;
        QTest::newRow("decimal comma") << "1,5" << 1.5;
        QTest::newRow("hours and minutes") << "1:30" << 1.5;
        QTest::newRow("spaces around") << "  2 " << 2.0;
        QTest::newRow("tab around") << "\t2\t" << 2.0;
        QTest::newRow("trailing colon") << "2:" << 2.0;
        QTest::newRow("empty hours piece dropped") << ":30" << 30.0;
        QTest::newRow("seconds ignored") << "1:30:45" << 1.5;
        QTest::newRow("letter hours") << "a:30" << 0.5;
        QTest::newRow("no comma in colon form") << "1,5:30" << 0.5;
        QTest::newRow("spaced colon") << "1 : 30" << 0.0;
        QTest::newRow("negative hours, minutes added") << "-1:30" << -0.5;
        QTest::newRow("negative decimal") << "-2" << -2.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("only colons") << "::" << 0.0;
        QTest::newRow("line break kept") << "2\n" << 0.0;
        QTest::newRow("two points") << "1.2.3" << 0.0;
        QTest::newRow("inf") << "inf" << 0.0;
        QTest::newRow("nan") << "nan" << 0.0;
        QTest::newRow("infinity in colon form") << "inf:30" << 0.5;
        QTest::newRow("too large for a double") << "1e400" << 0.0;
        QTest::newRow("sum overflows") << "1.79e308:1.79e308" << 0.0;
    }
    void reads() {
        QFETCH(QString, text);
        QFETCH(double, hours);
        QCOMPARE(parseHours(text), hours);
    }
};

TAMREL_TEST(ParseHoursTest)

} // namespace ParseHoursTestFile
#include "ParseHoursTest.moc"
