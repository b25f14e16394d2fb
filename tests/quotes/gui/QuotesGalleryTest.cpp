/*
 * Builds a small studio of one client and three quotes in a fresh store, then shows the quote
 * screens over it and checks what they display. One test squeezes the detail page's splitter and
 * measures the form for cut fields. The other runs once per theme row and goes through the list, a
 * sent quote, a draft and the project sheet, all sharing one store, so the change made to the
 * client midway is still there for the later screens. The clock is pinned around each test,
 * because the quotes carry fixed dates.
 */
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "documents/core/SentDocuments.h"
#include "documents/gui/SentLockBanner.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "quotes/gui/QuoteDetailView.h"
#include "quotes/gui/QuoteEditorForm.h"
#include "quotes/gui/QuoteProjectSheet.h"
#include "quotes/gui/QuotesListView.h"
#include "store/core/Store.h"
#include "ui/gui/RowListView.h"
#include "ui/gui/WideFormStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

namespace QuotesGalleryTestFile {

// Makes a quote with one line of quantity 1 at 20% VAT, so a net of 1500 totals £1,800. Nothing
// here marks it sent or accepted; the caller sets those times.
Quote quote(const QString& number, const QUuid& client, double net, const QDateTime& issued) {
    Quote made = Quote::create();
    made.number = number;
    made.clientId = client;
    made.lines = {InvoiceLine::create(QStringLiteral("Website design"), 1, net, 20)};
    made.issueDate = issued.toUTC();
    // The 30 days are added before the conversion to UTC, so a local issue time keeps its hour
    // across a clock change: 25 February gives 27 March.
    made.validUntil = issued.addDays(30).toUTC();
    return made;
}

// On 4 March 2026 Acme has three quotes: Q-0001, £2,400, accepted; Q-0002, £1,800, sent and
// awaiting an answer; Q-0003, a £600 draft.
struct Studio {
    // Declaration order matters: the store opens with the directory's options, and the quotes
    // below take the client's id as they are built.
    FreshDataDir dir;
    Store store{dir.options()};
    Client acme = Client::create(QStringLiteral("Acme Ltd"));
    Quote accepted = quote(QStringLiteral("Q-0001"), acme.id, 2000, localTime(2026, 2, 2));
    Quote sent = quote(QStringLiteral("Q-0002"), acme.id, 1500, localTime(2026, 2, 25));
    Quote draft = quote(QStringLiteral("Q-0003"), acme.id, 500, localTime(2026, 3, 3));

    // The address and the sent and accepted times must be set before the update, which puts the
    // finished values into the database. The members stay behind as a source of ids.
    Studio() {
        acme.address = QStringLiteral("1 Old Road\nYork");
        accepted.sentAt = accepted.issueDate;
        accepted.acceptedAt = localTime(2026, 2, 10).toUTC();
        sent.sentAt = sent.issueDate;
        store.update([&](Database& db) {
            db.clients = {acme};
            db.quotes = {accepted, sent, draft};
        });
    }
};

// The Quotes screen, a quote's page and the quote-to-project sheet, in light and dark, for a
// person to look at (Shots::folder()), with what that person would see checked.
class QuotesGalleryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }
    // The pinned time falls after the latest issue date, 3 March, and before the sent quote's
    // validity ends on 27 March.
    void init() { Clock::setNow(localTime(2026, 3, 4, 10)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    // With the divider dragged as far as it goes, the editor still shows its fields whole.
    void theEditorNeverCutsItsFields() {
        Studio studio;
        NavModel nav;
        QuoteDetailView page(studio.store, nav, studio.draft.id);
        page.resize(1070, 760);
        page.show();
        VERIFY_EXPOSED(&page);
        auto* split = page.findChild<QSplitter*>();
        // Asks for far more than the page's 1070 pixels, leaving the first pane a token 1, so the
        // splitter falls back on that pane's minimum width.
        split->setSizes({1, 4000});
        // Lets pending layout work finish before anything is measured.
        QCoreApplication::processEvents();
        auto* form = page.editor()->findChild<WideFormStyle*>();
        QVERIFY(split->sizes().first() >= 420);
        const QStringList cut = Shots::cutAtRightEdge(form->widget(), form->viewport());
        // On failure the message lists what was cut.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        // Built anew for each theme, so the address change below can't reach the next run.
        Studio studio;
        Store& store = studio.store;
        NavModel nav;

        QuotesListView list(store, nav);
        QCOMPARE(list.list()->model()->rowCount(), 3);
        Shots::showAndLook(&list, {1000, 520}, QStringLiteral("quotes") + suffix, dark,
                           QStringLiteral("Quotes"));
        // The draft counts towards the three quotes, but its £600 is in neither sum.
        QCOMPARE(list.summary()->text(),
                 QStringLiteral(
                     "3 quotes \u00B7 \u00A31,800.00 awaiting an answer \u00B7 \u00A32,400.00 accepted"));
        list.hide();

        QuoteDetailView page(store, nav, studio.sent.id);
        Shots::showAndLook(&page, {1000, 900}, QStringLiteral("quote-page") + suffix, dark,
                           QStringLiteral("Quote Q-0002"));
        // Unlocked, with its client moved since it was sent.
        store.update([&](Database& db) {
            // Must come before the address edit: the details are kept while the client still has
            // the York address, which leaves them different from the current Leeds one.
            SentDocuments::keepDetailsOnSentDocuments(db);
            db.clients.editById(studio.acme.id)->address = QStringLiteral("2 New Road\nLeeds");
        });
        page.editor()->lockBanner()->findChild<QPushButton*>(QStringLiteral("lockToggle"))->click();
        QTest::qWait(100); // the page lays out its rebuilt form
        Shots::showAndLook(&page, {1000, 900}, QStringLiteral("quote-page-unlocked") + suffix, dark,
                           QStringLiteral("Quote Q-0002"));
        // The offer to switch to the client's current details has to appear on the unlocked page.
        QVERIFY(Shots::findText(&page, QStringLiteral("Use current details")));
        page.hide();

        QuoteDetailView draftPage(store, nav, studio.draft.id);
        Shots::showAndLook(&draftPage, {1000, 900}, QStringLiteral("quote-page-draft") + suffix, dark,
                           QStringLiteral("Quote Q-0003"));
        draftPage.hide();

        // Reads the quote from the store, since the fixture's own copy doesn't follow the updates
        // made above.
        QuoteProjectSheet sheet(store, nav, *store.db().quotes.byId(studio.sent.id));
        Shots::showAndLook(&sheet, {680, 640}, QStringLiteral("quote-project-sheet") + suffix, dark,
                           QStringLiteral("Turn quote Q-0002 into a project"));
        QVERIFY(Shots::findText(&sheet, QStringLiteral("\u00A31,500.00"))); // the budget, before VAT
        sheet.hide();
    }
};

TAMREL_TEST(QuotesGalleryTest)

} // namespace QuotesGalleryTestFile
#include "QuotesGalleryTest.moc"
