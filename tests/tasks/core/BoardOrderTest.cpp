/*
 * Checks how cards in a board column are ordered and which new sort values a move hands out. Small
 * numbers stand for the task ids, and a table row gives the column, the card that moves and the
 * card it goes in front of. The answer is compared as a whole map, so a row also fails when a card
 * that should be left alone gets a value.
 */
#include "TestSupport.h"

#include "tasks/core/BoardOrder.h"

#include <QTest>

namespace BoardOrderTestFile {

using Positions = QHash<QUuid, double>;

// The manual order of the To-do column.
class BoardOrderTest : public QObject {
    Q_OBJECT

    static TaskItem card(int n, std::optional<double> order) {
        TaskItem t = TaskItem::create(QString::number(n));
        t.id = testId(n);
        t.sortOrder = order;
        return t;
    }

    static QHash<QUuid, double> map(std::initializer_list<std::pair<int, double>> entries) {
        QHash<QUuid, double> out;
        for (const auto& [n, value] : entries)
            out.insert(testId(n), value);
        return out;
    }

private Q_SLOTS:
    void todoOrdersByValueThenKeepsTheRest() {
        const QList<TaskItem> tasks = {
            card(3, 3), card(1, 1), card(10, std::nullopt), card(2, 2), card(11, std::nullopt), card(4, 2)};
        QStringList titles;
        for (const TaskItem& t : BoardOrder::todo(tasks))
            titles.append(t.title);
        // Cards 2 and 4 both hold the value 2 and stay in list order; the two without a value
        // follow the valued ones.
        QCOMPARE(titles, (QStringList{"1", "2", "4", "3", "10", "11"}));
    }

    void positions_data() {
        QTest::addColumn<QList<TaskItem>>("column");
        QTest::addColumn<int>("moving");
        QTest::addColumn<int>("before"); // 0: none
        QTest::addColumn<Positions>("expected");

        QTest::newRow("third before the first")
            << QList<TaskItem>{card(1, 1), card(2, 2), card(3, 3)} << 3 << 1 << map({{3, 0.5}});
        QTest::newRow("between 1 and 2")
            << QList<TaskItem>{card(1, 1), card(2, 2), card(3, 3)} << 3 << 2 << map({{3, 1.5}});
        QTest::newRow("between 1 and 1.5")
            << QList<TaskItem>{card(1, 1), card(3, 1.5), card(2, 2), card(4, 3)} << 4 << 3
            << map({{4, 1.25}});
        // The cards that stay get 1 and 2 first, then card 3 is placed 0.5 below the first.
        QTest::newRow("no values: filled in shown order")
            << QList<TaskItem>{card(1, std::nullopt), card(2, std::nullopt), card(3, std::nullopt)} << 3 << 1
            << map({{1, 1}, {2, 2}, {3, 0.5}});
        // The gap between cards 1 and 2 is too small to halve, so the others become 1, 2, 3 and
        // card 4 gets 1.5.
        QTest::newRow("near-equal values renumbered")
            << QList<TaskItem>{card(1, 1.0), card(2, 1.0000000001), card(3, 2.0), card(4, 5)} << 4 << 2
            << map({{1, 1}, {2, 2}, {3, 3}, {4, 1.5}});
        QTest::newRow("values can go below zero")
            << QList<TaskItem>{card(1, -0.5), card(2, 0.25)} << 2 << 1 << map({{2, -1.0}});
        // The largest value among the others is 4, so the end is 5; the moving card's own 2 does
        // not count.
        QTest::newRow("end of the column")
            << QList<TaskItem>{card(1, 1), card(2, 4), card(3, 2)} << 3 << 0 << map({{3, 5}});
        QTest::newRow("end of an otherwise empty column")
            << QList<TaskItem>{card(3, 7)} << 3 << 0 << map({{3, 1}});
        // One above the last value also holds below zero: -2 gives -1.
        QTest::newRow("a card from another column")
            << QList<TaskItem>{card(1, -3), card(2, -2)} << 9 << 0 << map({{9, -1}});
        QTest::newRow("a target not among the others goes to the end")
            << QList<TaskItem>{card(1, 1), card(2, 2)} << 2 << 7 << map({{2, 2}});
    }
    void positions() {
        QFETCH(QList<TaskItem>, column);
        QFETCH(int, moving);
        QFETCH(int, before);
        QFETCH(Positions, expected);
        const auto result = BoardOrder::positions(column, testId(moving),
                                                  before ? std::optional(testId(before)) : std::nullopt);
        QCOMPARE(result, expected);
    }
};

TAMREL_TEST(BoardOrderTest)

} // namespace BoardOrderTestFile
#include "BoardOrderTest.moc"
