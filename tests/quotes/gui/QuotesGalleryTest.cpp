#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "diagnostics/core/DemoData.h"
#include "documents/core/SentDocuments.h"
#include "documents/gui/SentLockBanner.h"
#include "nav/core/NavModel.h"
#include "quotes/core/QuoteListModel.h"
#include "quotes/gui/QuoteDetailView.h"
#include "quotes/gui/QuoteEditorForm.h"
#include "quotes/gui/QuoteProjectSheet.h"
#include "quotes/gui/QuotesListView.h"
#include "store/core/Store.h"

#include <QPushButton>
#include <QTest>

namespace QuotesGalleryTestFile {

// The Quotes screen, a quote's page and the quote-to-project sheet over the sample studio, in
// light and dark, for a person to look at (Shots::folder()), with what that person would see checked.
class QuotesGalleryTest : public QObject {
    Q_OBJECT

    void shoot(QWidget* widget, const QString& name, const QSize& size, bool dark, const QString& heading) {
        widget->resize(size);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        Shots::look(widget, name, dark, heading);
    }

private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        SampleStudio studio;
        Store& store = studio.store;
        NavModel nav;

        QuotesListView list(store, nav);
        QCOMPARE(list.rows()->rowCount(), 3);
        shoot(&list, QStringLiteral("quotes") + suffix, {1000, 520}, dark, QStringLiteral("Quotes"));
        list.hide();

        const QUuid sent = store.db().quotes[1].id; // Q-0002, sent and awaiting an answer
        QuoteDetailView page(store, nav, sent);
        shoot(&page, QStringLiteral("quote-page") + suffix, {1000, 900}, dark,
              QStringLiteral("Quote Q-0002"));
        // Unlocked, with its client moved since it was sent.
        store.update([&](Database& db) {
            SentDocuments::keepDetailsOnSentDocuments(db);
            const Quote* quote = db.quotes.byId(sent);
            db.clients.editById(*quote->clientId)->address = QStringLiteral("2 New Road\nLeeds");
        });
        page.editor()->lockBanner()->findChild<QPushButton*>(QStringLiteral("lockToggle"))->click();
        QTest::qWait(100); // the page lays out its rebuilt form
        shoot(&page, QStringLiteral("quote-page-unlocked") + suffix, {1000, 900}, dark,
              QStringLiteral("Quote Q-0002"));
        QVERIFY(Shots::findText(&page, QStringLiteral("Use current details")));
        page.hide();

        const QUuid draft = store.db().quotes[2].id; // Q-0003, a draft
        QuoteDetailView draftPage(store, nav, draft);
        shoot(&draftPage, QStringLiteral("quote-page-draft") + suffix, {1000, 900}, dark,
              QStringLiteral("Quote Q-0003"));
        draftPage.hide();

        QuoteProjectSheet sheet(store, nav, store.db().quotes[1]);
        shoot(&sheet, QStringLiteral("quote-project-sheet") + suffix, {680, 640}, dark,
              QStringLiteral("Turn quote Q-0002 into a project"));
        sheet.hide();
    }
};

TAMREL_TEST(QuotesGalleryTest)

} // namespace QuotesGalleryTestFile
#include "QuotesGalleryTest.moc"
