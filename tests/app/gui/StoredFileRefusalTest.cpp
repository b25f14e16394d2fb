#include "StandInOpener.h"
#include "TestSupport.h"

#include "clients/gui/ClientFileDelegate.h"
#include "clients/gui/ClientFilesView.h"
#include "projects/gui/ProjectFileRowDelegate.h"
#include "projects/gui/ProjectFilesView.h"
#include "store/core/Attachments.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"
#include "ui/gui/RowListView.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace StoredFileRefusalTestFile {

class StoredFileRefusalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An attached file is kept under a stored name ("<UUID>-contract.pdf") in a folder named by
    // its owner's id; a desktop that can't open or show it names it as the user added it.
    void refusalsNameTheFileAsTheUserKnowsIt_data() {
        // The owner and action strings are matched literally in the test body. Anything but
        // "client" takes the project branch, and a misspelt action would quietly be tested as
        // Open.
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("sentence");
        const QString open = QStringLiteral("No program could be opened for contract.pdf.");
        const QString show =
            QStringLiteral("No file manager could be opened for the folder of contract.pdf.");
        QTest::newRow("client file, Open") << "client"
                                           << "open" << open;
        QTest::newRow("client file, double click") << "client"
                                                   << "double click" << open;
        QTest::newRow("client file, Show in Folder") << "client"
                                                     << "show" << show;
        QTest::newRow("project file, Open") << "project"
                                            << "open" << open;
        QTest::newRow("project file, double click") << "project"
                                                    << "double click" << open;
        QTest::newRow("project file, Show in Folder") << "project"
                                                      << "show" << show;
    }
    void refusalsNameTheFileAsTheUserKnowsIt() {
        QFETCH(QString, owner);
        QFETCH(QString, action);
        QFETCH(QString, sentence);
        // Declared before the view exists and alive until the end, so a request made by the click
        // can still be read from it.
        StandInOpener opener(1);
        FreshDataDir dir;
        QTemporaryDir sources;
        Store store{dir.options()};
        Client acme = Client::create(QStringLiteral("Acme"));
        Project site = Project::create(QStringLiteral("Site"), acme.id);
        store.update([&](Database& db) {
            db.clients = {acme};
            db.projects = {site};
        });
        // The original lies in a folder apart from the data folder, as a user's own file would.
        const QString source = makeFile(sources.path(), QStringLiteral("contract.pdf"), -1, "signed");
        std::unique_ptr<QWidget> page;
        // A borrowed pointer: the list is reached through the view, which the page pointer owns.
        RowListView* list = nullptr;
        int id = 0;
        if (owner == u"client") {
            Attachments::addClientFiles(store, acme.id, {source}, std::nullopt);
            auto* view = new ClientFilesView(store, acme.id);
            list = view->list();
            // A double click also gets the open id here, but never uses it: that path clicks the
            // row itself, not a button.
            id = action == u"show" ? ClientFileDelegate::reveal : ClientFileDelegate::open;
            page.reset(view);
        } else {
            Attachments::addFiles(store, site.id, {source});
            auto* view = new ProjectFilesView(store, site.id);
            list = view->list();
            id = action == u"show" ? ProjectFileRowDelegate::show : ProjectFileRowDelegate::open;
            page.reset(view);
        }
        page->resize(900, 600);
        page->show();
        // The row and button rectangles used below come from the list's layout, so the page must
        // be on screen first.
        VERIFY_EXPOSED(page.get());
        const QModelIndex row = list->model()->index(0, 0);
        if (action == u"double click") {
            const QPoint at = list->visualRect(row).topLeft() + QPoint(60, 10);
            // A view takes a double click on the row its press began on.
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        } else {
            const QRect button = list->action(row, id).rect;
            // With an empty rectangle the click would land on no button, and the test would fail
            // later with a less telling message.
            QVERIFY(!button.isEmpty());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
        }
        // Waits for exactly one request first, which shows that the gesture reached the opener,
        // and only then looks for the refusal.
        TRY_COMPARE(opener.opened().size(), 1);
        TRY_COMPARE(store.lastError(), std::optional<QString>(sentence));
    }
};

} // namespace StoredFileRefusalTestFile

using StoredFileRefusalTestFile::StoredFileRefusalTest;
TAMREL_TEST(StoredFileRefusalTest)
#include "StoredFileRefusalTest.moc"
