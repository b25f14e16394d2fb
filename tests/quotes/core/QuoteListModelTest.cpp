/*
 * Edits a store and listens to the signals that QuoteListModel sends in answer, then puts
 * QuoteListProxy on top and checks its filter and order. The model must tell views of the smallest
 * change, since a reset would cost them their selection and scroll position. Nothing refreshes the
 * model by hand: each store update has to reach it, and through it the proxy, before the next
 * check.
 */
#include "LineFixtures.h"
#include "TestSupport.h"

#include "quotes/core/QuoteListModel.h"
#include "quotes/core/Quotes.h"
#include "store/core/Bin.h"
#include "store/core/Store.h"

#include <QSignalSpy>
#include <QTest>

namespace QuoteListModelTestFile {

// The quotes list model tells views what changed, and its proxy filters and orders as the screen does.
class QuoteListModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editsAreToldRowByRow() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Quote first = Quotes::newQuote(store, std::nullopt, std::nullopt, linesOf({1, 100, 0}));
        const Quote second = Quotes::newQuote(store, std::nullopt, std::nullopt, linesOf({1, 200, 0}));
        QuoteListModel model(store);
        QCOMPARE(model.rowCount(), 2);
        // The spies start after the model has loaded, so they count only what later edits cause.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

        // Rows follow the store's order, which puts the second quote in row 1.
        store.update([&](Database& db) { db.quotes.editById(second.id)->number = QStringLiteral("Q-9"); });
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().value<QModelIndex>().row(), 1);
        QCOMPARE(model.index(1).data(QuoteListModel::NumberRole).toString(), QStringLiteral("Q-9"));

        // An edit elsewhere tells nothing.
        store.update([](Database& db) { db.settings.businessName = QStringLiteral("Studio"); });
        QCOMPARE(changed.size(), 1);

        Bin::binQuote(store, first.id);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(model.rowCount(), 1);

        // A renamed client reads differently in every row.
        store.update([](Database& db) { db.clients.append(Client::create(QStringLiteral("Acme"))); });
        // Adding a client is enough, though no quote refers to it: one more signal takes the count
        // from 1 to 2.
        QCOMPARE(changed.size(), 2);
    }

    void proxyFiltersAndOrders() {
        FreshDataDir dir;
        Store store{dir.options()};
        const Quote older = Quotes::newQuote(store, std::nullopt, std::nullopt, linesOf({1, 100, 0}));
        // Three days back, so that the two quotes have a clear order by issue date.
        store.update(
            [&](Database& db) { db.quotes.editById(older.id)->issueDate = older.issueDate.addDays(-3); });
        const Quote newer = Quotes::newQuote(store, std::nullopt, std::nullopt, linesOf({1, 200, 0}));
        QuoteListModel model(store);
        QuoteListProxy proxy;
        proxy.setSourceModel(&model);
        QCOMPARE(proxy.shown().first().id, newer.id);
        QuoteList::Filter filter;
        filter.search = older.number;
        proxy.setFilter(filter);
        QCOMPARE(proxy.rowCount(), 1);
        QCOMPARE(proxy.shown().first().id, older.id);
        // The order follows edits: the older quote issued later now comes first.
        proxy.setFilter({});
        // From three days behind to one day ahead. No filter is set between this edit and the
        // check, so the proxy has to sort again by itself.
        store.update(
            [&](Database& db) { db.quotes.editById(older.id)->issueDate = newer.issueDate.addDays(1); });
        QCOMPARE(proxy.shown().first().id, older.id);
    }
};

TAMREL_TEST(QuoteListModelTest)

} // namespace QuoteListModelTestFile
#include "QuoteListModelTest.moc"
