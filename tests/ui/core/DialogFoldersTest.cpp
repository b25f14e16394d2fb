/*
 * Checks which folder a file dialog opens in, with HOME and the working directory pointed at
 * temporary folders. Each row names what was remembered, whether Documents exists and the folder
 * expected. The test builds that state, asks for the PDF folder and puts the surroundings back.
 */
#include "PrivateSettings.h"
#include "TestSupport.h"

#include "ui/core/DialogFolders.h"

#include <QDir>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace DialogFoldersTestFile {

class DialogFoldersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A dialog starts in the folder last used for its kind of file, else Documents, else home;
    // never in the working directory the program was started from.
    void startFolder_data() {
        QTest::addColumn<QString>("remembered"); // what was used last, for which kind
        QTest::addColumn<bool>("documents");     // ~/Documents exists
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing used yet") << "" << true << "Documents";
        QTest::newRow("nothing used yet, no Documents") << "" << false << "home";
        // Written as kind, colon, folder: the test splits this into "pdf" and "Invoices", a folder
        // below the temporary home.
        QTest::newRow("a folder used for PDFs") << "pdf: Invoices" << true << "Invoices";
        QTest::newRow("a folder used, no Documents") << "pdf: Invoices" << false << "Invoices";
        // No folder of this name is created, so the remembered path leads nowhere and Documents
        // takes over.
        QTest::newRow("the folder used is gone") << "pdf: gone" << true << "Documents";
        // A dot would resolve to the working directory, which does exist, so checking for
        // existence alone would let it through.
        QTest::newRow("a relative folder remembered") << "pdf: ." << false << "home";
        // The test asks for the PDF folder in every row, so one kept for csv must not count.
        QTest::newRow("a folder used for another kind") << "csv: Invoices" << true << "Documents";
    }
    void startFolder() {
        QFETCH(QString, remembered);
        QFETCH(bool, documents);
        QFETCH(QString, expected);
        PrivateSettings settings;
        QTemporaryDir home;
        QTemporaryDir started;
        const QByteArray previousHome = qgetenv("HOME");
        const QString previousDir = QDir::currentPath();
        qputenv("HOME", home.path().toUtf8());
        QVERIFY(QDir::setCurrent(started.path()));
        // Runs even when a QVERIFY below leaves the test early, and before the two temporary
        // folders declared above are removed.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", previousHome);
            QDir::setCurrent(previousDir);
        });
        if (documents)
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Invoices")));

        if (!remembered.isEmpty()) {
            const QString kind = remembered.section(QStringLiteral(": "), 0, 0);
            const QString folder = remembered.section(QStringLiteral(": "), 1);
            const QByteArray kindName = kind.toLatin1();
            if (folder == u".") // as an edited settings file may hold it
                QSettings().setValue(QStringLiteral("dialogFolders/") + kind, folder);
            else
                DialogFolders::rememberParentOf(kindName.constData(),
                                                home.filePath(folder + QStringLiteral("/INV-0001.pdf")));
        }
        const QString start = DialogFolders::start(DialogFolders::pdf);
        QCOMPARE(start, expected == u"home" ? home.path() : home.filePath(expected));
        QVERIFY(start != started.path());
    }
};

TAMREL_TEST(DialogFoldersTest)

} // namespace DialogFoldersTestFile
#include "DialogFoldersTest.moc"
