#include "StandInOpener.h"
#include "TestSupport.h"

#include "clients/gui/ClientHeader.h"
#include "clients/gui/ContactsEditor.h"
#include "nav/core/NavModel.h"
#include "projects/gui/ProjectBriefForm.h"
#include "projects/gui/ProjectContactPicker.h"
#include "settings/gui/SettingsView.h"
#include "store/core/Store.h"
#include "ui/gui/AppLink.h"

#include <QAbstractButton>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace HandoffRefusalTestFile {

// A studio with one client, its contact with an address, and a project with a link.
struct Studio {
    Studio() {
        Client acme = Client::create(QStringLiteral("Acme"));
        acme.website = QStringLiteral("acme.example");
        acme.contacts = {Contact::create(QStringLiteral("Ann"), QStringLiteral("ann@example.com"))};
        clientId = acme.id;
        Project brand = Project::create(QStringLiteral("Brand"), acme.id);
        brand.contactId = acme.contacts.first().id;
        brand.links = {
            ProjectLink{QUuid::createUuid(), QStringLiteral("Brief"), QStringLiteral("brief.example/x")}};
        projectId = brand.id;
        store.update([&](Database& db) {
            db.clients.append(acme);
            db.projects.append(brand);
        });
    }
    // Declared before the store, which is built from its options, so the folder is there first and
    // outlives the store.
    FreshDataDir dir;
    Store store{dir.options()};
    NavModel nav;
    QUuid clientId;
    QUuid projectId;
};

// The widget the user has in front of them, and the control they click on it.
using Screen = std::function<std::pair<QWidget*, QAbstractButton*>(Studio&)>;

} // namespace HandoffRefusalTestFile
// The macro specialises a Qt template and must stand at global scope, so the namespace is closed
// for it and reopened after.
Q_DECLARE_METATYPE(HandoffRefusalTestFile::Screen)
namespace HandoffRefusalTestFile {

// Searches all descendants and returns the first match, or null, which the test catches before it
// uses the button. Callers name T themselves, since it can't be deduced from a lambda.
template <class T> T* buttonWith(QWidget* screen, const std::function<bool(T*)>& matches) {
    for (T* button : screen->findChildren<T*>())
        if (matches(button))
            return button;
    return nullptr;
}

class HandoffRefusalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Whatever the user clicks to leave for another program, a desktop that can't open it says
    // so in one sentence naming what didn't open; one that can leaves nothing to say.
    void everyHandoffIsWatched_data() {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("sentence");
        // The row holds a function, not a widget, because the Studio it needs is only made inside
        // the test body.
        QTest::newRow("contact's Email") << Screen([](Studio& s) {
            auto* editor = new ContactsEditor(s.store, s.nav, s.clientId);
            return std::pair<QWidget*, QAbstractButton*>(
                editor, buttonWith<QPushButton>(editor, [](QPushButton* b) { return b->text() == "Email"; }));
        }) << "mailto:ann@example.com"
                                         << "No e-mail program could be opened for ann@example.com.";
        QTest::newRow("project contact's envelope")
            << Screen([](Studio& s) {
                   auto* picker = new ProjectContactPicker(s.store, s.nav, s.projectId);
                   return std::pair<QWidget*, QAbstractButton*>(picker, picker->emailButton());
               })
            << "mailto:ann@example.com"
            << "No e-mail program could be opened for ann@example.com.";
        QTest::newRow("client's website") << Screen([](Studio& s) {
            auto* header = new ClientHeader(s.store, s.nav, s.clientId);
            return std::pair<QWidget*, QAbstractButton*>(header, header->websiteLink());
        }) << "https://acme.example"
                                          << "No web browser could be opened for https://acme.example.";
        QTest::newRow("project's link") << Screen([](Studio& s) {
            auto* form = new ProjectBriefForm(s.store, s.nav, s.projectId);
            return std::pair<QWidget*, QAbstractButton*>(
                form,
                buttonWith<QToolButton>(form, [](QToolButton* b) { return b->toolTip() == "Open link"; }));
        }) << "https://brief.example/x"
                                        << "No web browser could be opened for https://brief.example/x.";
        // No file manager answers on the test's bus, so the data folder itself is opened.
        QTest::newRow("Show in Folder") << Screen([](Studio& s) {
            auto* settings = new SettingsView(s.store);
            return std::pair<QWidget*, QAbstractButton*>(
                settings, buttonWith<QPushButton>(
                              settings, [](QPushButton* b) { return b->text() == "Show in Folder"; }));
        }) << "data folder"
                                        << "No file manager could be opened for data folder.";
    }
    void everyHandoffIsWatched() {
        QFETCH(Screen, screen);
        QFETCH(QString, link);
        QFETCH(QString, sentence);
        // Each pass has its own Studio, so an error left by one can't be read in the other.
        for (const int status : {0, 1}) {
            StandInOpener opener(status);
            Studio studio;
            const QString folder = QDir(studio.store.folder()).absolutePath();
            const QString handed =
                QString(link).replace(QStringLiteral("data folder"), QUrl::fromLocalFile(folder).toString());
            const QString told = QString(sentence).replace(QStringLiteral("data folder"), folder);
            auto [shown, button] = screen(studio);
            // Owns the parentless widget and, declared after the Studio, destroys it before the
            // store and nav it was given.
            std::unique_ptr<QWidget> page(shown);
            page->resize(900, 700);
            page->show();
            VERIFY_EXPOSED(page.get());
            QVERIFY(button);
            QVERIFY(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            TRY_COMPARE(opener.opened(), QStringList{handed});
            // The watch ends with the stand-in: its answer is in by the time the watcher is gone.
            TRY_VERIFY(
                QCoreApplication::instance()->findChildren<QProcess*>(Qt::FindDirectChildrenOnly).isEmpty());
            // Read only after the wait above: with status 0 an earlier look would find no error
            // even if one were still to come.
            QCOMPARE(studio.store.lastError(), status == 0 ? std::nullopt : std::optional<QString>(told));
        }
    }
};

} // namespace HandoffRefusalTestFile

using HandoffRefusalTestFile::HandoffRefusalTest;
TAMREL_TEST(HandoffRefusalTest)
#include "HandoffRefusalTest.moc"
