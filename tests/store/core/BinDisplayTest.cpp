/*
 * Checks the texts and the order in which deleted items are presented: days left before an item
 * goes, newest first sorting, the detail line and the confirmation wording. Items come from one
 * small builder, and times are written as local time and stored as UTC. The days left test pins
 * the shared Clock, which is reset after every test function or data row so later ones do not
 * inherit it.
 */
#include "TestSupport.h"

#include "model/core/Clock.h"
#include "store/core/BinDisplay.h"

#include <QTest>

namespace BinDisplayTestFile {

// The defaults suit tests that care only about title and time. Each call makes a new id, so two
// items with equal arguments are still distinct.
BinItem item(const QString& title, const QDateTime& deletedAt,
             const QString& subtitle = QStringLiteral("Acme"), BinKind kind = BinKind::invoice) {
    return BinItem{QUuid::createUuid(), kind, title, subtitle, deletedAt, QByteArray("{}"), {}};
}

class BinDisplayTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each row too, even a failed one.
    void cleanup() { Clock::setNow(std::nullopt); }

    // Days are counted by local calendar date, not by elapsed hours. An item deleted on 4 March
    // has 30 days and expires on 3 April, so on 2 April one day is left.
    void daysLeft_data() {
        QTest::addColumn<QDateTime>("deleted");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        const QDateTime deleted = localTime(2026, 3, 4, 17, 5).toUTC();
        QTest::newRow("binned today")
            << deleted << localTime(2026, 3, 4, 23, 59).toUTC() << QStringLiteral("30 days left");
        // Only about seven hours have passed, but the date has changed, so the count drops from 30
        // to 29.
        QTest::newRow("next morning")
            << deleted << localTime(2026, 3, 5, 0, 1).toUTC() << QStringLiteral("29 days left");
        QTest::newRow("day before expiry")
            << deleted << localTime(2026, 4, 2, 23, 0).toUTC() << QStringLiteral("1 day left");
        // On the last date the text no longer gives a number, although the deletion time of 17:05
        // is still ahead.
        QTest::newRow("expiry day, before the time")
            << deleted << localTime(2026, 4, 3, 8).toUTC() << QStringLiteral("Goes today");
        // An item that is overdue but still in the bin must not show a negative count.
        QTest::newRow("past expiry") << deleted << localTime(2026, 4, 9, 8).toUTC()
                                     << QStringLiteral("Goes today");
        // A single minute across midnight already costs a day.
        QTest::newRow("late evening deletion")
            << localTime(2026, 3, 4, 23, 59).toUTC() << localTime(2026, 3, 5, 0, 0).toUTC()
            << QStringLiteral("29 days left");
    }
    void daysLeft() {
        QFETCH(QDateTime, deleted);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        Clock::setNow(now);
        QCOMPARE(BinDisplay::daysLeft(item(QStringLiteral("INV-0001"), deleted), Clock::now()), text);
    }

    // b is a minute newer than the rest and comes first, d is a minute older and comes last. a and
    // c share a time and keep their bin order, so the sort has to be stable.
    void newestFirstWithTiesInBinOrder() {
        const QDateTime t = localTime(2026, 3, 4, 10).toUTC();
        const QList<BinItem> bin{item(QStringLiteral("a"), t), item(QStringLiteral("b"), t.addSecs(60)),
                                 item(QStringLiteral("c"), t), item(QStringLiteral("d"), t.addSecs(-60))};
        QStringList order;
        for (const BinItem& i : BinDisplay::sorted(bin))
            order << i.title;
        QCOMPARE(order, QStringList({"b", "a", "c", "d"}));
    }

    void detailLineLeavesOutEmptyParts() {
        const QDateTime t = localTime(2026, 3, 4, 17, 5).toUTC();
        // A fixed locale keeps the expected date text independent of the machine's settings.
        const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
        QCOMPARE(BinDisplay::detailLine(
                     item(QStringLiteral("P-0003 Website"), t, QStringLiteral("Acme"), BinKind::project), gb),
                 QStringLiteral("Project \u00B7 Acme \u00B7 deleted 4 Mar 2026, 17:05"));
        QCOMPARE(
            BinDisplay::detailLine(item(QStringLiteral("Monthly"), t, QString(), BinKind::recurring), gb),
            QStringLiteral("Recurring invoice \u00B7 deleted 4 Mar 2026, 17:05"));
    }

    // A binned client keeps "N project(s)"; it is shown as every other count is.
    void aClientsProjectsAreCounted_data() {
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << "0 project(s)"
                              << "Client \u00B7 0 projects";
        QTest::newRow("one") << "1 project(s)"
                             << "Client \u00B7 1 project";
        QTest::newRow("many") << "12 project(s)"
                              << "Client \u00B7 12 projects";
        // Only a leading number is turned into a count; other text passes through unchanged,
        // "project(s)" included.
        QTest::newRow("anything else as it is") << "Acme project(s)"
                                                << "Client \u00B7 Acme project(s)";
    }
    void aClientsProjectsAreCounted() {
        QFETCH(QString, subtitle);
        QFETCH(QString, shown);
        // The invalid QDateTime makes the "deleted" part drop out, leaving just kind and subtitle
        // to compare.
        QCOMPARE(BinDisplay::detailLine(item(QStringLiteral("Acme"), QDateTime(), subtitle, BinKind::client)),
                 shown);
    }

    void confirmationTexts() {
        QCOMPARE(BinDisplay::purgeMessage(item(QStringLiteral("INV-0003"), Clock::now())),
                 QStringLiteral("Delete INV-0003 for good?"));
        QCOMPARE(BinDisplay::emptyInfo(1), QStringLiteral("1 item. This can't be undone."));
        QCOMPARE(BinDisplay::emptyInfo(3), QStringLiteral("3 items. This can't be undone."));
        // Zero takes the plural, as 3 does; only 1 is singular.
        QCOMPARE(BinDisplay::emptyInfo(0), QStringLiteral("0 items. This can't be undone."));
    }
};

TAMREL_TEST(BinDisplayTest)

} // namespace BinDisplayTestFile
#include "BinDisplayTest.moc"
