/*
 * Checks that DocumentDate::longDate writes day, month name and year in the order of the given
 * locale, without the weekday.
 */
#include "TestSupport.h"

#include "documents/core/DocumentDate.h"

#include <QTest>

namespace DocumentDateTestFile {

class DocumentDateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void longDateWithoutWeekday_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("British") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "19 March 2024";
        QTest::newRow("American") << QLocale(QLocale::English, QLocale::UnitedStates) << "March 19, 2024";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "19. März 2024";
    }
    // Half an hour before midnight shows up a slip into UTC: at UTC-5, for instance, that moment
    // is already 04:30 on 20 March.
    void longDateWithoutWeekday() {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        // The local day is printed, and no time.
        QCOMPARE(DocumentDate::longDate(localTime(2024, 3, 19, 23, 30), locale), text);
    }
};

TAMREL_TEST(DocumentDateTest)

} // namespace DocumentDateTestFile
#include "DocumentDateTest.moc"
