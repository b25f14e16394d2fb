/*
 * Checks the finance screen by the figures, labels and notes it puts on show, and checks that it
 * follows the store while it is open. Many tests edit the store and then compare the open
 * FinanceView with a second one built on the same store: shownFigures() turns each into a list of
 * strings, and settle() first lets pending deletions and layout finish. Because months, ages and
 * yearly sums depend on today, such tests fix the Clock before building the view, and cleanup()
 * releases it. The aging card is also tested alone, with its own date passed in.
 */
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "diagnostics/core/DemoData.h"
#include "invoicing/core/InvoiceLifecycle.h"
#include "invoicing/gui/AgingView.h"
#include "invoicing/gui/FinanceView.h"
#include "nav/core/NavModel.h"
#include "store/core/Store.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/StatTile.h"

#include <QAbstractButton>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace FinanceViewTestFile {

// Builds an invoice that is sent, due and fully paid on one day: a single line without VAT, so the
// total equals the amount and the payment clears it. Tests clear payments to make it unpaid, or
// reset sentAt to make it a draft.
Invoice paidInvoice(double amount, const QDateTime& on, const QString& currency = {},
                    std::optional<QUuid> clientId = std::nullopt) {
    Invoice invoice = Invoice::create();
    // The number comes from the whole part of the amount, 1500 giving INV-1500, so two invoices of
    // equal amount share a number.
    invoice.number = QStringLiteral("INV-") + QString::number(qint64(amount));
    invoice.lines = {InvoiceLine::create(QStringLiteral("Work"), 1, amount, 0)};
    invoice.issueDate = on;
    invoice.dueDate = on;
    invoice.sentAt = on;
    invoice.clientId = clientId;
    // An empty currency leaves whatever Invoice::create() chose.
    if (!currency.isEmpty())
        invoice.currencyCode = currency;
    invoice.payments = {InvoicePayment{QUuid::createUuid(), on, amount, PaymentMethod::bankTransfer, {}}};
    return invoice;
}

// Everything the screen shows of its figures, as text.
QStringList shownFigures(const FinanceView& view) {
    QStringList out;
    // Each tile adds three strings, blank where a text is absent, so a missing subtitle doesn't
    // shift the entries after it.
    for (const StatTile* tile : view.tiles())
        out << tile->value() << tile->extra().value_or(QString()) << tile->subtitle().value_or(QString());
    // The placeholder makes a picker that comes or goes show up as a difference.
    out << (view.currencyPicker() ? view.currencyPicker()->currentText() : QStringLiteral("(no picker)"));
    for (double bar : view.incomeBars())
        out << QString::number(bar);
    out << view.incomeMonths() << view.incomeAxisLabels() << view.revenueClients();
    for (double bar : view.revenueBars())
        out << QString::number(bar);
    out << view.topClientNames();
    // The height counts too: a chart updated in place must be as tall as one newly built for the
    // same clients.
    if (view.revenueChart())
        out << QString::number(view.revenueChart()->height());
    // isVisibleTo() asks whether the card would show if the view did. That lets a view that was
    // itself not shown be read as well, while a card hidden inside the view is skipped.
    for (const AgingView* aging : view.findChildren<AgingView*>())
        if (aging->isVisibleTo(&view))
            for (const auto& bucket : aging->buckets())
                out << QString::number(bucket.invoices.size()) << bucket.amount.text();
    return out;
}

// What a user's next click would find: the event loop has run, parts taken off the screen are gone.
void settle() {
    // deleteLater() only posts an event. Delivering those events here removes replaced widgets
    // before findChildren() can meet them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Runs the event loop for a moment so that posted layout and show events are handled.
    QTest::qWait(20);
}

class FinanceViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    // QTest calls this after every test and data row, a failed one included, so a fixed date
    // doesn't leak into the next.
    void cleanup() { Clock::setNow(std::nullopt); }

    void aNewWorkspace() {
        FreshDataDir dir;
        Store store{dir.options()};
        NavModel nav;
        FinanceView view(store, nav);
        QCOMPARE(view.tiles().size(), 4);
        QCOMPARE(view.tiles()[0]->value(), QStringLiteral("£0.00"));
        QCOMPARE(view.tiles()[0]->subtitle(), std::optional<QString>("0 unpaid invoices"));
        QCOMPARE(view.tiles()[1]->subtitle(), std::optional<QString>("0 invoices"));
        QVERIFY(!view.draftsNote());
        QVERIFY(!view.currencyPicker());
        // Twelve months are drawn even without payments, each as a bar of zero, whereas the client
        // chart is absent altogether.
        QCOMPARE(view.incomeBars(), QList<double>(12, 0.0));
        QVERIFY(!view.revenueChart());
        QVERIFY(view.exportButton()->toolTip().endsWith(QStringLiteral("or a VAT summary")));
        Themes::apply(AppTheme::light);
        Shots::showAndLook(&view, {1100, 900}, QStringLiteral("finance-empty-light"), false,
                           QStringLiteral("Finance"));
        QVERIFY(Shots::findText(&view, QStringLiteral("No payments recorded this year yet.")));
        QVERIFY(Shots::findText(&view, QStringLiteral("Nothing yet.")));
    }

    // The charts show the figures' series: months, amounts and compact labels; picking another
    // currency changes the charts and client lists, not the tiles.
    void chartsShowTheFigures() {
        // Makes June 2025 the last of the twelve months, which the checks on last() depend on.
        Clock::setNow(localTime(2025, 6, 15));
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) {
            db.clients.append(acme);
            // Three cases in one: a June payment from Acme, a larger April one without a client,
            // and a June one in dollars that must not be added to the pounds.
            db.invoices = {paidInvoice(1500, localTime(2025, 6, 2), {}, acme.id),
                           paidInvoice(12345, localTime(2025, 4, 2)),
                           paidInvoice(300, localTime(2025, 6, 3), QStringLiteral("USD"), acme.id)};
        });
        NavModel nav;
        FinanceView view(store, nav);
        // A reference into the view, used only before the currency is switched.
        const FinanceFigures::Figures& f = view.figures();
        QList<double> expected;
        for (const auto& month : f.months)
            expected << month.amount;
        QCOMPARE(view.incomeBars(), expected);
        // 1500 and not 1800: the 300 dollars paid in the same month stay out of the pound series.
        QCOMPARE(view.incomeBars().last(), 1500.0);
        QCOMPARE(view.incomeMonths().size(), 12);
        // The name is taken from the default locale, as the test may run under any language.
        QCOMPARE(view.incomeMonths().last(), QLocale().monthName(6, QLocale::ShortFormat));
        QVERIFY(view.incomeAxisLabels().contains(QStringLiteral("£0")));
        for (const QString& label : view.incomeAxisLabels())
            QVERIFY2(label.startsWith(QStringLiteral("£")), qPrintable(label));
        // Ordered by amount, 12345 before 1500; payments without a client are gathered under "No
        // client".
        QCOMPARE(view.revenueClients(), (QStringList{"No client", "Acme"}));
        QCOMPARE(view.revenueBars(), (QList<double>{12345, 1500}));
        QCOMPARE(view.topClientNames(), (QStringList{"No client", "Acme"}));
        // This tile counts June only, so April's 12,345 is missing from it, and the dollars stand
        // apart in the extra text.
        QCOMPARE(view.tiles()[2]->value(), QStringLiteral("£1,500.00"));
        QCOMPARE(view.tiles()[2]->extra(), std::optional<QString>("+ $300.00 USD"));

        QVERIFY(view.currencyPicker());
        QCOMPARE(view.currencyPicker()->count(), 2);
        view.pickCurrency(QStringLiteral("USD"));
        QCOMPARE(view.incomeBars().last(), 300.0);
        // Acme is the only one who paid in dollars, so "No client" drops out.
        QCOMPARE(view.revenueClients(), QStringList{"Acme"});
        QVERIFY(view.incomeAxisLabels().contains(QStringLiteral("$0")));
        QCOMPARE(view.tiles()[2]->value(), QStringLiteral("£1,500.00"));
    }

    // A client name too long for "Revenue by client" is elided with "…" inside the chart, never
    // cut at its left edge; the bar's tooltip gives it whole, and short names stay whole. Nor does
    // it squeeze the card beside "Top clients this year".
    void revenueNamesFitTheChart_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1400;
        QTest::newRow("narrowest") << 960;
    }
    void revenueNamesFitTheChart() {
        QFETCH(int, width);
        Clock::setNow(localTime(2025, 6, 15));
        FreshDataDir dir;
        Store store{dir.options()};
        const QString longName = QStringLiteral("Northern Lights Creative Collective and Partners "
                                                "International Holdings of Greater Manchester Limited, "
                                                "trading as Northern Lights Studio of Salford Quays");
        const Client big = Client::create(longName);
        const Client acme = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) {
            db.clients = {big, acme};
            // The larger amount puts the long name first, which fixes the indexes used for the
            // tooltips below.
            db.invoices = {paidInvoice(1500, localTime(2025, 6, 2), {}, big.id),
                           paidInvoice(700, localTime(2025, 6, 3), {}, acme.id)};
        });
        NavModel nav;
        FinanceView view(store, nav);
        // The view has to be shown at this width before the labels have positions worth measuring.
        Shots::showAndLook(&view, {width, 1000}, QStringLiteral("finance-long-name-%1").arg(width), false,
                           QStringLiteral("Finance"));
        // The chart's data keeps the whole name; only the drawn label is shortened.
        QCOMPARE(view.revenueClients(), (QStringList{longName, "Acme"}));
        QChartView* chart = view.revenueChart();
        QVERIFY(chart);
        QStringList labels;
        // The names are looked up among the scene's text items by how they begin, which passes
        // over amounts and other texts.
        for (QGraphicsItem* item : chart->scene()->items()) {
            auto* label = dynamic_cast<QGraphicsTextItem*>(item);
            if (!label || !label->isVisible())
                continue;
            const QString text = label->toPlainText();
            if (!text.startsWith(QStringLiteral("Acme")) && !text.startsWith(QStringLiteral("Northern")))
                continue;
            labels << text;
            // Label bounds are in scene coordinates; they are mapped into the chart widget so that
            // they can be compared with its width.
            const QRect shown = chart->mapFromScene(label->sceneBoundingRect()).boundingRect();
            QVERIFY2(shown.left() >= 0 && shown.right() <= chart->width(), qPrintable(text));
        }
        // Items don't come from the scene in the order of the clients. Sorting puts "Acme" before
        // "Northern…", so the indexes below are fixed.
        labels.sort();
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels[0], QStringLiteral("Acme"));
        // Dropping the final "…" must leave the beginning of the full name: the end was shortened,
        // not the start or middle.
        QVERIFY2(labels[1].endsWith(QChar(0x2026)) && longName.startsWith(labels[1].chopped(1)),
                 qPrintable(labels[1]));
        QCOMPARE(view.revenueToolTip(0), longName);
        QCOMPARE(view.revenueToolTip(1), QStringLiteral("Acme"));
    }

    // An edit the figures don't read leaves the charts as they are; a renamed client and a new
    // payment show at once.
    void followsWhatItShows() {
        Clock::setNow(localTime(2025, 6, 15));
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = Client::create(QStringLiteral("Acme"));
        store.update([&](Database& db) {
            db.clients.append(acme);
            db.invoices = {paidInvoice(1500, localTime(2025, 6, 2), {}, acme.id)};
        });
        NavModel nav;
        FinanceView view(store, nav);
        view.show();
        // Kept only to compare addresses: the same pointer after an edit means that the chart
        // wasn't replaced.
        const QChartView* chart = view.incomeChart();
        store.update([](Database& db) { db.invoices[0].notes = QStringLiteral("Thanks"); });
        QCOMPARE(view.incomeChart(), chart);

        store.update([](Database& db) { db.clients[0].name = QStringLiteral("Acme Ltd"); });
        // Checked without settle(): the new name must be there as soon as update() returns.
        QCOMPARE(view.topClientNames(), QStringList{"Acme Ltd"});
        store.update([](Database& db) {
            db.invoices[0].payments.append(
                InvoicePayment::create(200, PaymentMethod::bankTransfer, {}, localTime(2025, 6, 10)));
        });
        // 1500 + 200: income adds up what was paid, even beyond the invoice's total of 1500.
        QCOMPARE(view.incomeBars().last(), 1700.0);
        QCOMPARE(view.topClientNames(), QStringList{"Acme Ltd"});
    }

    // A shown screen puts new figures into the charts it has: after each kind of edit it shows
    // what a screen built afresh shows, and a payment keeps the charts and the scroll.
    void updatesInPlaceAsBuiltAfresh() {
        Clock::setNow(localTime(2025, 6, 15));
        FreshDataDir dir;
        Store store{dir.options()};
        const Client acme = Client::create(QStringLiteral("Acme"));
        const Client bolt = Client::create(QStringLiteral("Bolt"));
        store.update([&](Database& db) {
            db.clients = {acme, bolt};
            // One invoice a month from June 2025 back to July 2024, for 100, 110 and so on up to
            // 210. Even positions go to Bolt and odd ones to Acme, 900 against 960 in all.
            for (int i = 0; i < 12; ++i)
                db.invoices.append(paidInvoice(100 + 10 * i, localTime(2025, 6, 1).addMonths(-i), {},
                                               i % 2 ? acme.id : bolt.id));
        });
        NavModel nav;
        FinanceView view(store, nav);
        // Small enough that the content must scroll, which the scroll check below needs.
        view.resize(900, 500);
        view.show();
        auto* scroll = view.findChild<QScrollArea*>();
        // Makes sure that 150 is within range; a clamped value would make the later comparison say
        // little.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 200);
        scroll->verticalScrollBar()->setValue(150);
        const int scrolled = scroll->verticalScrollBar()->value();
        const QChartView* income = view.incomeChart();
        const QChartView* revenue = view.revenueChart();

        // The macros return from this lambda only, so after a failed comparison the remaining
        // edits still run, and QTest still counts the test as failed.
        const auto asFresh = [&](const char* edit) {
            settle(); // parts put into the shown screen show, parts taken out go
            FinanceView fresh(store, nav);
            // A new screen starts without a picked currency, so the open screen's choice is
            // carried over before comparing.
            if (view.pickedCurrency())
                fresh.pickCurrency(*view.pickedCurrency());
            QCOMPARE(shownFigures(view), shownFigures(fresh));
            QVERIFY2(view.isVisible(), edit);
        };
        const QUuid first = store.db().invoices.first().id;
        // The 5000 lifts Bolt from 900 to 5900, past Acme's 960, so the clients change places
        // while the charts must stay the same objects.
        store.update([&](Database& db) {
            db.invoices.editById(first)->payments.append(
                InvoicePayment::create(5000, PaymentMethod::bankTransfer, {}, localTime(2025, 6, 10)));
        });
        asFresh("a payment");
        // Same addresses and same scroll position: the new figures went into the existing charts,
        // and the screen didn't jump.
        QCOMPARE(view.incomeChart(), income);
        QCOMPARE(view.revenueChart(), revenue);
        QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);

        // Position 3 is Acme's invoice of 130 from March, which becomes owed and overdue.
        store.update([](Database& db) { db.invoices[3].payments.clear(); });
        asFresh("a payment removed: owed and the clients' order");
        store.update([](Database& db) { db.invoices[5].voided = true; });
        asFresh("a void");
        store.update([](Database& db) { db.clients[1].name = QStringLiteral("Bolt & Co"); });
        asFresh("a client renamed");
        store.update([&](Database& db) {
            Invoice draft = paidInvoice(70, localTime(2025, 6, 12), {}, acme.id);
            // Without a sent date and payments the invoice is a draft, which brings up the drafts
            // note.
            draft.sentAt.reset();
            draft.payments.clear();
            db.invoices.append(draft);
        });
        asFresh("a draft: a note comes");
        store.update([&](Database& db) {
            db.invoices.append(paidInvoice(900, localTime(2025, 6, 13), QStringLiteral("USD"), acme.id));
        });
        asFresh("another currency: a picker comes");
        view.pickCurrency(QStringLiteral("USD"));
        asFresh("the other currency picked");
        view.pickCurrency(QStringLiteral("GBP"));
        // Twelve small payments, 40 to 51, that belong together under "No client" rather than in
        // twelve rows.
        store.update([](Database& db) {
            for (int i = 0; i < 12; ++i)
                db.invoices.append(paidInvoice(40 + i, localTime(2025, 5, 20)));
        });
        asFresh("many payments without a client");
        // Moving the clock tells the view nothing. The edit to a note, which the figures don't
        // read, gives it the occasion to notice the new month.
        Clock::setNow(localTime(2025, 7, 2));
        store.update([](Database& db) { db.invoices[0].notes = QStringLiteral("July"); });
        asFresh("the next month");
        // No payment falls in 2026, so the figures for this year start from nothing while the last
        // twelve months still hold some.
        Clock::setNow(localTime(2026, 1, 2));
        store.update([](Database& db) { db.invoices[0].notes = QStringLiteral("January"); });
        asFresh("the next year");
    }

    // An edit made before the screen opens, then undone and redone with the screen on show: each
    // step shows what a screen built afresh shows.
    void undoAndRedoOnScreen_data() {
        QTest::addColumn<bool>("voiding");
        QTest::newRow("a payment") << false;
        QTest::newRow("a void") << true;
    }
    void undoAndRedoOnScreen() {
        QFETCH(bool, voiding);
        SampleStudio studio;
        Store& store = studio.store;
        store.checkpoint(); // the sample is one step, the edit the next, as a user's actions are
        std::optional<QUuid> unpaid;
        // Takes the first sent, unvoided invoice that owes more than 100, so the payment of 100
        // below leaves a balance.
        for (const Invoice& invoice : store.db().invoices)
            if (invoice.sentAt && !invoice.voided && invoice.balance() > 100 && !unpaid)
                unpaid = invoice.id;
        QVERIFY(unpaid);
        if (voiding)
            InvoiceLifecycle::setVoided(store, *unpaid, true);
        else
            QVERIFY(InvoiceLifecycle::recordPayment(
                store, *unpaid, InvoicePayment::create(100, PaymentMethod::bankTransfer, {}, Clock::now())));
        NavModel nav;
        // Built after the edit, so the first undo leads to figures that this screen hasn't shown
        // before.
        FinanceView view(store, nav);
        view.resize(1100, 900);
        view.show();
        VERIFY_EXPOSED(&view);
        QVERIFY(view.draftsNote()); // the sample has drafts: the note is swapped on each update
        // What differs from a screen built afresh, or from what the screen holds; empty when nothing.
        const auto problem = [&]() -> QString {
            // Returns a text instead of using QVERIFY, which would leave only the lambda; the
            // caller can then say whether undo or redo went wrong.
            settle();
            FinanceView fresh(store, nav);
            if (shownFigures(view) != shownFigures(fresh))
                return QStringLiteral("figures differ from a fresh screen");
            // The note held is the one on screen (compared, not read: a deleted one can't be).
            if (!view.findChildren<QWidget*>().contains(view.draftsNote()))
                return QStringLiteral("the drafts note held is gone");
            if (!view.draftsNote()->isVisible())
                return QStringLiteral("the drafts note is hidden");
            return {};
        };
        // The second round starts from a state reached by redo, not by the original edit.
        for (int round = 0; round < 2; ++round) {
            store.undo();
            const QString undone = problem();
            QVERIFY2(undone.isEmpty(), qPrintable(QStringLiteral("undone: ") + undone));
            store.redo();
            const QString redone = problem();
            QVERIFY2(redone.isEmpty(), qPrintable(QStringLiteral("redone: ") + redone));
        }
        // The last step was a redo, so the edit is in force: voided for the void row, not voided
        // for the payment row.
        QCOMPARE(storedInvoice(store, *unpaid).voided, voiding);
    }

    // Figures that read as before on another day are worked out again: an unpaid invoice moves
    // to an older age after midnight, on an edit or when the screen is shown again.
    void anotherDayStartsOver() {
        // An hour before midnight, so that a small step of the clock changes the date.
        Clock::setNow(localTime(2025, 6, 15, 23));
        FreshDataDir dir;
        Store store{dir.options()};
        Invoice late = paidInvoice(400, localTime(2025, 5, 1));
        late.payments.clear();
        // 30 days before 15 June, the last day before the invoice moves to an older age.
        late.dueDate = localTime(2025, 5, 16);
        store.update([&](Database& db) { db.invoices = {late, paidInvoice(90, localTime(2025, 6, 2))}; });
        NavModel nav;
        FinanceView view(store, nav);
        view.resize(1100, 900);
        view.show();
        VERIFY_EXPOSED(&view);
        // Returns a bool, so each caller's QVERIFY2 stops the test itself and names the step.
        const auto asFresh = [&] {
            settle();
            FinanceView fresh(store, nav);
            return shownFigures(view) == shownFigures(fresh);
        };
        const QStringList before = shownFigures(view);
        Clock::setNow(localTime(2025, 6, 16, 1)); // 31 days late
        // The paid invoice's note: the unpaid list reads as before.
        store.update([](Database& db) { db.invoices[1].notes = QStringLiteral("Thanks"); });
        QVERIFY2(asFresh(), "an edit after midnight");
        // Equal screens alone wouldn't prove a change; this makes sure that the age really moved.
        QVERIFY(shownFigures(view) != before);

        // No edit follows this time: showing the view again is the only sign it gets that days
        // have passed.
        view.hide();
        settle();
        Clock::setNow(localTime(2025, 7, 16, 1)); // 61 days late, another month
        view.show();
        QVERIFY2(asFresh(), "shown again days later");
    }

    void theOverdueTileNeverExceedsOwed() {
        Clock::setNow(localTime(2025, 6, 15));
        FreshDataDir dir;
        Store store{dir.options()};
        // Sent and past due, but its line comes to 0, so there is nothing to owe.
        Invoice zero = paidInvoice(100, localTime(2025, 5, 1));
        zero.payments.clear();
        zero.lines = {InvoiceLine::create(QStringLiteral("Goodwill"), 1, 0, 0)};
        // Has 60 of 100 open but was not sent, so it counts neither as owed nor as overdue.
        Invoice unsent = paidInvoice(100, localTime(2025, 5, 1));
        unsent.sentAt.reset();
        unsent.payments.first().amount = 40;
        Invoice late = paidInvoice(100, localTime(2025, 5, 1));
        late.payments.clear();
        store.update([&](Database& db) { db.invoices = {zero, unsent, late}; });
        NavModel nav;
        FinanceView view(store, nav);
        // Only the third invoice counts, and it is both owed and overdue, so the two tiles must
        // agree in number and amount.
        QCOMPARE(view.tiles()[0]->subtitle(), std::optional<QString>("1 unpaid invoice"));
        QCOMPARE(view.tiles()[1]->subtitle(), std::optional<QString>("1 invoice"));
        QCOMPARE(view.tiles()[1]->value(), view.tiles()[0]->value());
    }

    // "Unpaid by age" names the currency on every row as soon as one row holds another currency,
    // and on none while every amount is in the home currency.
    void agingRowsNameTheCurrencyAlike_data() {
        QTest::addColumn<QString>("lateCurrency");
        QTest::addColumn<QStringList>("amounts");
        // Five rows from not yet due to the oldest; rows without invoices still show a zero
        // amount.
        QTest::newRow("all in pounds")
            << "GBP" << QStringList{"\u00A3100.00", "\u00A30.00", "\u00A350.00", "\u00A30.00", "\u00A30.00"};
        // The dollar row is expected to change the other four as well, the empty ones included.
        QTest::newRow("one row in dollars") << "USD"
                                            << QStringList{"\u00A3100.00 GBP", "\u00A30.00 GBP", "$50.00 USD",
                                                           "\u00A30.00 GBP", "\u00A30.00 GBP"};
    }
    void agingRowsNameTheCurrencyAlike() {
        QFETCH(QString, lateCurrency);
        QFETCH(QStringList, amounts);
        const QDateTime now = localTime(2026, 3, 20, 12);
        // Due five days after now, so it belongs in the first row.
        Invoice due = paidInvoice(100, localTime(2026, 3, 25, 12));
        due.payments.clear();
        // 8 February to 20 March 2026 is 40 days, which puts the 50 in the third row.
        Invoice late = paidInvoice(50, localTime(2026, 2, 8, 12), lateCurrency);
        late.payments.clear();
        // The date is passed in, so this test needs no fixed Clock.
        AgingView view({due, late}, QStringLiteral("GBP"), now);
        QStringList shown;
        // Finds the labels by their object name, which the aging rows must keep for this test to
        // see them.
        for (const FitLabel* amount : view.findChildren<FitLabel*>(QStringLiteral("amount")))
            shown << amount->text();
        QCOMPARE(shown, amounts);
    }

    // The shared rows have to supply the bool column "dark" that the test fetches.
    void demoStudio_data() { Shots::themeRows(); }
    void demoStudio() {
        QFETCH(bool, dark);
        // Applied before the view is built and its picture taken.
        Themes::apply(dark ? AppTheme::dark : AppTheme::light);
        SampleStudio studio;
        Store& store = studio.store;
        NavModel nav;
        FinanceView view(store, nav);
        Shots::showAndLook(&view, {1100, 1300},
                           dark ? QStringLiteral("finance-dark") : QStringLiteral("finance-light"), dark,
                           QStringLiteral("Finance"));
        QVERIFY(!view.incomeBars().isEmpty());
        // The same number of overdue invoices in the tile and in the aging card's late rows.
        const auto* aging = view.findChild<AgingView*>();
        QVERIFY(aging);
        qsizetype late = 0;
        // The first bucket holds what isn't due yet, so counting starts at the second.
        for (const auto& bucket : aging->buckets().mid(1))
            late += bucket.invoices.size();
        // Two separate routes to one number: the card's buckets and the figures behind the tile
        // must sort the same invoices as late.
        QCOMPARE(late, view.figures().overdue.size());
    }
};

TAMREL_TEST(FinanceViewTest)

} // namespace FinanceViewTestFile
#include "FinanceViewTest.moc"
