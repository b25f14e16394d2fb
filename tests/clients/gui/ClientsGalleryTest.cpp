#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Screens.h"
#include "app/gui/Themes.h"
#include "clients/gui/ClientDetailView.h"
#include "clients/gui/ClientsListView.h"
#include "model/core/Clock.h"
#include "nav/core/NavModel.h"
#include "nav/gui/RecordPageView.h"
#include "store/core/Attachments.h"
#include "store/core/Store.h"
#include "ui/gui/RowListView.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ClientTab)
namespace ClientsGalleryTestFile {

// An invoice of `net` plus 20 % VAT, sent on `issued`, due 14 days on, with `paid` received.
Invoice sentInvoice(const QString& number, const QUuid& client, double net, const QDateTime& issued,
                    double paid) {
    Invoice invoice = Invoice::create();
    invoice.number = number;
    invoice.clientId = client;
    invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, net, 20)};
    invoice.issueDate = issued;
    invoice.sentAt = issued;
    invoice.dueDate = issued.addDays(14);
    invoice.payments = {InvoicePayment::create(paid, PaymentMethod::bankTransfer, {}, issued.addDays(5))};
    return invoice;
}

// Two clients on 4 March 2026. Kettle & Crumb: two contacts, a note, a call, a project and a
// £1,200 invoice of which £400 is paid, due in a fortnight. Harbour Dental: a £360 invoice due
// on 3 February with £60 paid, so £300 is late.
struct Studio {
    FreshDataDir dir;
    Store store{dir.options()};
    Client coffee = Client::create(QStringLiteral("Kettle & Crumb Coffee"));
    Client dental = Client::create(QStringLiteral("Harbour Dental"));

    Studio() {
        coffee.status = ClientStatus::active;
        coffee.website = QStringLiteral("kettleandcrumb.example");
        coffee.contacts = {
            Contact::create(QStringLiteral("Nadia Forsythe"), QStringLiteral("nadia@kettleandcrumb.example")),
            Contact::create(QStringLiteral("Owen Price"), QStringLiteral("owen@kettleandcrumb.example"),
                            ContactRole::billing)};
        coffee.notes = {Note::create(QStringLiteral("Prefers a call on Monday mornings."))};
        coffee.activities = {
            Activity::create(ActivityKind::call, QStringLiteral("Went through the menu boards."))};
        dental.status = ClientStatus::active;
        const Project menus = Project::create(QStringLiteral("Menu boards"), coffee.id);
        store.update([&](Database& db) {
            db.clients = {coffee, dental};
            db.projects = {menus};
            db.invoices = {
                sentInvoice(QStringLiteral("INV-0001"), coffee.id, 1000, localTime(2026, 2, 25), 400),
                sentInvoice(QStringLiteral("INV-0002"), dental.id, 300, localTime(2026, 1, 20), 60)};
        });
    }
};

// Renders the Clients screen and client pages in light and dark for a person to look at
// (Shots::folder()), and checks what that person would see.
class ClientsGalleryTest : public QObject {
    Q_OBJECT

    void shoot(QWidget* widget, const QString& name, bool dark, const QString& heading) {
        Shots::showAndLook(widget, {1100, 720}, name, dark, heading);
    }

private Q_SLOTS:
    void initTestCase() {
        Themes::install();
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    void init() { Clock::setNow(localTime(2026, 3, 4, 10)); }
    void cleanup() { Clock::setNow(std::nullopt); }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        Studio studio;
        Store& store = studio.store;
        NavModel nav;
        {
            ClientsListView list(store, nav);
            shoot(&list, QStringLiteral("clients") + suffix, dark, QStringLiteral("Clients"));
            QCOMPARE(list.list()->model()->rowCount(), 2);
        }
        QTemporaryDir sources;
        Attachments::addClientFiles(store, studio.coffee.id,
                                    {makeFile(sources.path(), QStringLiteral("Brand brief.pdf"), 48000)},
                                    QStringLiteral("Brief"));
        // The dental practice owes an overdue invoice: the header says how much of it is late.
        {
            std::unique_ptr<QWidget> page(
                Screens::page(Route::client(studio.dental.id), store, nav, nullptr));
            shoot(page.get(), QStringLiteral("client-owing") + suffix, dark,
                  QStringLiteral("Harbour Dental"));
            QVERIFY(Shots::findText(page.get(), QStringLiteral("£300.00 overdue")));
        }
        for (ClientTab tab : ClientTabs::all()) {
            if (tab == ClientTab::logins)
                continue;
            std::unique_ptr<QWidget> page(
                Screens::page(Route::client(studio.coffee.id), store, nav, nullptr));
            auto* view = qobject_cast<ClientDetailView*>(static_cast<RecordPageView*>(page.get())->content());
            QVERIFY(view);
            view->setTab(tab);
            shoot(page.get(), QStringLiteral("client-") + ClientTabs::label(tab).toLower() + suffix, dark,
                  QStringLiteral("Kettle & Crumb Coffee"));
            // Outstanding and paid to date, above every tab.
            QVERIFY(Shots::findText(page.get(), QStringLiteral("£800.00")));
            QVERIFY(Shots::findText(page.get(), QStringLiteral("£400.00")));
        }
    }
};

TAMREL_TEST(ClientsGalleryTest)

} // namespace ClientsGalleryTestFile
#include "ClientsGalleryTest.moc"
