#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Screens.h"
#include "app/gui/Themes.h"
#include "clients/gui/ClientDetailView.h"
#include "clients/gui/ClientsListView.h"
#include "diagnostics/core/DemoData.h"
#include "nav/core/NavModel.h"
#include "nav/gui/RecordPageView.h"
#include "store/core/Attachments.h"
#include "store/core/Store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ClientTab)
namespace ClientsGalleryTestFile {

// Renders the Clients screen and a client page of the sample studio in light and dark for a
// person to look at (Shots::folder()), and checks what that person would see.
class ClientsGalleryTest : public QObject {
    Q_OBJECT

    void shoot(QWidget* widget, const QString& name, bool dark, const QString& heading,
               const QStringList& mayBeCut = {}) {
        widget->resize(1100, 720);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        QCoreApplication::processEvents();
        Shots::look(widget, name, dark, heading, mayBeCut);
    }

private Q_SLOTS:
    void initTestCase() {
        Themes::install();
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }

    void screens_data() { Shots::themeRows(); }
    void screens() {
        QFETCH(bool, dark);
        const QString suffix = Shots::applyTheme(dark);
        SampleStudio studio;
        Store& store = studio.store;
        NavModel nav;
        {
            ClientsListView list(store, nav);
            shoot(&list, QStringLiteral("clients") + suffix, dark, QStringLiteral("Clients"));
        }
        // The coffee roasters: contacts, a note, a call, a project and a part-paid invoice.
        const Client coffee = store.db().clients.first();
        QTemporaryDir sources;
        QFile brief(sources.filePath(QStringLiteral("Brand brief.pdf")));
        QVERIFY(brief.open(QIODevice::WriteOnly));
        brief.write(QByteArray(48000, 'x'));
        brief.close();
        Attachments::addClientFiles(store, coffee.id, {brief.fileName()}, QStringLiteral("Brief"));
        // The dental practice owes an overdue invoice: the header says how much of it is late.
        {
            const Client dental = store.db().clients[2];
            std::unique_ptr<QWidget> page(Screens::page(Route::client(dental.id), store, nav, nullptr));
            shoot(page.get(), QStringLiteral("client-owing") + suffix, dark, dental.name);
        }
        for (ClientTab tab : ClientTabs::all()) {
            if (tab == ClientTab::logins)
                continue;
            std::unique_ptr<QWidget> page(Screens::page(Route::client(coffee.id), store, nav, nullptr));
            auto* view = qobject_cast<ClientDetailView*>(static_cast<RecordPageView*>(page.get())->content());
            QVERIFY(view);
            view->setTab(tab);
            shoot(page.get(), QStringLiteral("client-") + ClientTabs::label(tab).toLower() + suffix, dark,
                  coffee.name);
        }
    }
};

TAMREL_TEST(ClientsGalleryTest)

} // namespace ClientsGalleryTestFile
#include "ClientsGalleryTest.moc"
