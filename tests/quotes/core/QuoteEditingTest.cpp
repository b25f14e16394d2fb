/*
 * Runs the quote edits against a store in a fresh data folder and checks both the resulting lines
 * and the trace each edit leaves in the change and undo history. The main test is a table whose
 * rows carry the edit itself as a function. That function gets the store and a copy of the quote
 * taken before the edit, so line ids come from the copy while the edit works on the stored quote.
 * The later tests cover the blank line's defaults, the rule for removing lines and the replacement
 * of a repeated number.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "quotes/core/QuoteEditing.h"
#include "quotes/core/Quotes.h"
#include "store/core/Store.h"

#include <QTest>

namespace QuoteEditingTestFile {
using Action = std::function<void(Store&, const Quote&)>;
} // namespace QuoteEditingTestFile
// The macro specialises a template of the global namespace, so the test's namespace is closed for
// it and opened again. It has to come before the first use of Action as a data column.
Q_DECLARE_METATYPE(QuoteEditingTestFile::Action)
namespace QuoteEditingTestFile {

// A quote with lines "A" (£10), "B" (£20) and "C" (£30), or fewer.
Quote addQuote(Store& store, const QStringList& names = {"A", "B", "C"}) {
    QList<InvoiceLine> lines;
    // The price uses the list's size before the append: 10 × (0 + 1) = 10 for the first line, then
    // 20 and 30.
    for (const QString& name : names)
        lines << InvoiceLine::create(name, 1, 10.0 * (lines.size() + 1), 0);
    return Quotes::newQuote(store, std::nullopt, std::nullopt, lines);
}

// Reads the stored quote, not a caller's copy, so it shows the state after an edit. The lookup is
// dereferenced unchecked, so the id must belong to a quote in the store. A blank description turns
// into "-" to be visible in the expected lists.
QStringList lineNames(const Store& store, const QUuid& id) {
    QStringList out;
    for (const InvoiceLine& line : store.db().quotes.byId(id)->lines)
        out << (line.description.isEmpty() ? QStringLiteral("-") : line.description);
    return out;
}

// The quote editor's edits, each one change that one undo takes back, or none at all.
class QuoteEditingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineEdits_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("written");
        const QStringList abc{"A", "B", "C"};
        QTest::newRow("add a blank line")
            << abc << Action([](Store& s, const Quote& q) { QuoteEditing::addLine(s, q.id); })
            << QStringList{"A", "B", "C", "-"} << true;
        QTest::newRow("remove a line") << abc << Action([](Store& s, const Quote& q) {
            QuoteEditing::removeLine(s, q.id, q.lines[1].id);
        }) << QStringList{"A", "C"} << true;
        // A quote keeps at least one line, so this removal is refused and leaves neither a change
        // nor an undo step.
        QTest::newRow("the last line stays") << QStringList{"A"} << Action([](Store& s, const Quote& q) {
            QuoteEditing::removeLine(s, q.id, q.lines[0].id);
        }) << QStringList{"A"} << false;
        // The target is a gap in the order before the move: 0 lies above the first line, 3 below
        // the last of three. A moved to gap 3 gives B, C, A.
        QTest::newRow("a line dropped below the others") << abc << Action([](Store& s, const Quote& q) {
            QuoteEditing::moveLine(s, q.id, q.lines[0].id, 3);
        }) << QStringList{"B", "C", "A"} << true;
        QTest::newRow("a line dropped at the top") << abc << Action([](Store& s, const Quote& q) {
            QuoteEditing::moveLine(s, q.id, q.lines[2].id, 0);
        }) << QStringList{"C", "A", "B"} << true;
        // B at index 1 lies between gaps 1 and 2, so a drop into gap 2 changes nothing and must
        // not be written.
        QTest::newRow("a line dropped where it is") << abc << Action([](Store& s, const Quote& q) {
            QuoteEditing::moveLine(s, q.id, q.lines[1].id, 2);
        }) << abc << false;
        // moveLines takes row indexes where moveLine takes a line id. The block keeps its inner
        // order, so A stays ahead of B.
        QTest::newRow("two lines moved as a block") << abc << Action([](Store& s, const Quote& q) {
            QuoteEditing::moveLines(s, q.id, {0, 1}, 3);
        }) << QStringList{"C", "A", "B"} << true;
        QTest::newRow("a line renamed") << abc << Action([](Store& s, const Quote& q) {
            QuoteEditing::editLine(s, q.id, q.lines[1].id, [](InvoiceLine& l) { l.description = "Bee"; });
        }) << QStringList{"A", "Bee", "C"}
                                        << true;
        // The callback does assign, but the line ends up equal to what it was, and that counts as
        // no edit.
        QTest::newRow("a line given its own name") << abc << Action([](Store& s, const Quote& q) {
            QuoteEditing::editLine(s, q.id, q.lines[1].id, [](InvoiceLine& l) { l.description = "B"; });
        }) << abc << false;
        QTest::newRow("a line that has gone") << abc << Action([](Store& s, const Quote& q) {
            QuoteEditing::editLine(s, q.id, testId(9), [](InvoiceLine& l) { l.description = "X"; });
            QuoteEditing::removeLine(s, q.id, testId(9));
            QuoteEditing::moveLine(s, q.id, testId(9), 0);
        }) << abc << false;
        // The line id is a real one, so the quote's id alone has to stop the edit. For
        // takeNextNumber the counter must stay put too, which lineEdits checks for every row.
        QTest::newRow("a quote that has gone") << abc << Action([](Store& s, const Quote& q) {
            const QUuid gone = testId(8);
            QuoteEditing::addLine(s, gone);
            QuoteEditing::editLine(s, gone, q.lines[0].id, [](InvoiceLine& l) { l.quantity = 3; });
            QuoteEditing::moveLines(s, gone, {0}, 3);
            QuoteEditing::takeNextNumber(s, gone);
        }) << abc << false;
    }
    void lineEdits() {
        QFETCH(QStringList, names);
        QFETCH(Action, action);
        QFETCH(QStringList, after);
        QFETCH(bool, written);
        FreshDataDir dir;
        Store store{dir.options()};
        const Quote quote = addQuote(store, names);
        // Read after the quote is added, because adding one takes a number and moves the counter.
        const int next = store.db().quoteSettings.nextNumber;
        // The lines are compared after the trace, so the trace has to end with the edit in place,
        // not undone.
        const ActionTrace trace = traceAction(store, [&] { action(store, quote); });
        QCOMPARE(lineNames(store, quote.id), after);
        QCOMPARE(trace.changes, written ? 1 : 0);
        QCOMPARE(trace.undoSteps, written ? 1 : 0);
        // With nothing written there is nothing to undo, so this is expected to be false for such
        // rows.
        QCOMPARE(trace.undoneWhole, written);
        QCOMPARE(store.db().quoteSettings.nextNumber, next);
    }

    void aBlankLineTakesTheDefaultRate() {
        FreshDataDir dir;
        Store store{dir.options()};
        // The quote's own line has a rate of 0, so a 20 on the new line can't have been copied
        // from the line above it.
        store.update([](Database& db) { db.settings.defaultVAT = 20; });
        const Quote quote = addQuote(store, {"A"});
        QuoteEditing::addLine(store, quote.id);
        const InvoiceLine added = store.db().quotes.byId(quote.id)->lines.last();
        QCOMPARE(added.quantity, 1.0);
        QCOMPARE(added.unitPrice, 0.0);
        QCOMPARE(added.vatRate, 20.0);
        // Edits find a line by its id, so a new line needs one of its own.
        QVERIFY(added.id != quote.lines[0].id);
    }

    void canRemoveLine_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("removable");
        QTest::newRow("one line") << QStringList{"A"} << false;
        QTest::newRow("two lines") << QStringList{"A", "B"} << true;
    }
    void canRemoveLine() {
        QFETCH(QStringList, names);
        QFETCH(bool, removable);
        FreshDataDir dir;
        Store store{dir.options()};
        QCOMPARE(QuoteEditing::canRemoveLine(addQuote(store, names)), removable);
    }

    // A repeated number is offered the next free one; taking it moves the counter in the same step.
    void takingTheNextNumber() {
        FreshDataDir dir;
        Store store{dir.options()};
        addQuote(store);
        const Quote second = addQuote(store);
        QCOMPARE(QuoteEditing::duplicateNumberOffer(store.db(), second), std::nullopt);
        // The leading space and the small q don't hide the repeat: this still counts as the first
        // quote's Q-0001.
        QuoteEditing::edit(store, second.id, [](Quote& q) { q.number = QStringLiteral(" q-0001"); });
        // Fetched again because the earlier copy still holds the number Q-0002.
        const Quote repeated = *store.db().quotes.byId(second.id);
        QCOMPARE(QuoteEditing::duplicateNumberOffer(store.db(), repeated), QStringLiteral("Q-0003"));

        const ActionTrace trace = traceAction(store, [&] { QuoteEditing::takeNextNumber(store, second.id); });
        QCOMPARE(trace.changes, 1);
        QVERIFY(trace.undoneWhole);
        QCOMPARE(store.db().quotes.byId(second.id)->number, QStringLiteral("Q-0003"));
        // Two quotes left the counter at 3; taking Q-0003 moves it to 4.
        QCOMPARE(store.db().quoteSettings.nextNumber, 4);
        QCOMPARE(QuoteEditing::duplicateNumberOffer(store.db(), *store.db().quotes.byId(second.id)),
                 std::nullopt);
    }
};

TAMREL_TEST(QuoteEditingTest)

} // namespace QuoteEditingTestFile
#include "QuoteEditingTest.moc"
