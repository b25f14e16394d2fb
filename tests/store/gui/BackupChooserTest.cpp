#include "TestSupport.h"

#include "model/core/Json.h"
#include "store/core/ImportQuestion.h"
#include "store/core/Store.h"
#include "store/gui/BackupChooser.h"
#include "store/gui/BackupPanels.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace BackupChooserTestFile {

class Answer : public ImportQuestion {
public:
    bool confirmImport(const QString&, const QString& informativeText) override {
        text = informativeText;
        return true;
    }
    QString text;
};

// A folder holding "Tamrel Studio backup/db.json" of one client, its zip twin's name, and a
// bare workspace file.
struct Backups {
    QTemporaryDir dir;
    Backups() {
        QDir(dir.path()).mkpath(QStringLiteral("Tamrel Studio backup/Files"));
        Database db;
        db.clients = {Client::create(QStringLiteral("Imported Ltd"))};
        const QByteArray bytes = Json::encode(db);
        for (const QString& name : {QStringLiteral("Tamrel Studio backup/db.json"),
                                    QStringLiteral("old.json"), QStringLiteral("backup.zip")}) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
    }
};

// Types `item` into the shown panel's name field and presses its Open button, as a person does.
void chooseWhenShown(const QString& folder, const QString& item) {
    QTimer::singleShot(0, [folder, item] {
        auto* panel = qobject_cast<BackupChooser*>(QApplication::activeModalWidget());
        QVERIFY(panel);
        QCOMPARE(panel->windowTitle(), QStringLiteral("Choose a Tamrel Studio backup"));
        panel->setDirectory(folder);
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(item);
        QPushButton* open = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        QVERIFY(open);
        QCOMPARE(open->text().remove(u'&'), QStringLiteral("Open"));
        QVERIFY(open->isEnabled());
        open->click();
    });
}

class BackupChooserTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The panel takes an unpacked backup folder (or the folder around it), a zip, or a workspace
    // file; each is imported.
    void choosesAFolderAZipOrAFile_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("imported");
        QTest::newRow("unpacked backup folder") << "Tamrel Studio backup" << true;
        QTest::newRow("the folder around it") << "." << true;
        QTest::newRow("workspace file") << "old.json" << true;
        // Not a zip inside, so the reader refuses it; still the panel hands it on.
        QTest::newRow("zip") << "backup.zip" << false;
    }
    void choosesAFolderAZipOrAFile() {
        QFETCH(QString, item);
        QFETCH(bool, imported);
        Backups backups;
        FreshDataDir data;
        Store store(data.options());
        Answer answer;
        store.setImportQuestion(&answer);
        QSignalSpy finished(&store, &Store::importFinished);

        chooseWhenShown(backups.dir.path(), item);
        BackupPanels::importBackup(store, nullptr);
        QVERIFY(finished.wait(busyMachineMs));
        QCOMPARE(finished.first().first().toBool(), imported);
        if (imported) {
            QCOMPARE(store.db().clients.size(), 1);
            QCOMPARE(store.db().clients.first().name, QStringLiteral("Imported Ltd"));
        } else {
            QVERIFY(store.lastError().value_or(QString()).startsWith(
                QStringLiteral("Couldn't import that file: ")));
        }
    }
};

TAMREL_TEST(BackupChooserTest)

} // namespace BackupChooserTestFile
#include "BackupChooserTest.moc"
