#include "TestSupport.h"

#include "ui/core/DialogFolders.h"
#include "ui/gui/SaveDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace SaveDialogTestFile {

// The user at whatever is in front: Qt's own save panel gets the next of `typing` typed over its
// name and Save clicked (cancelled once none is left); a question gets `replace` for an answer.
struct User {
    QStringList typing;
    bool replace = false;
    QStringList questions;
    QStringList typedIn; // the panel's folder at each name typed
    QStringList offered; // the name it showed then
    QTimer poll;
    bool clicking = false; // a click on Save is on its way or being handled

    User() {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [this] { act(); });
        poll.start();
    }
    void act() {
        QWidget* front = QApplication::activeModalWidget();
        if (!front || !front->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(front)) {
            questions << box->text();
            QTest::mouseClick(box->button(replace ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
            return;
        }
        auto* panel = qobject_cast<QFileDialog*>(front);
        if (!panel || clicking)
            return;
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QPushButton* save = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
        if (typing.isEmpty() || !name || !save) {
            panel->reject();
            return;
        }
        typedIn << panel->directory().absolutePath();
        offered << name->text();
        // Typed in the field with the focus, as a person does: the panel then leaves the text
        // alone while it selects the files it names.
        QApplication::setActiveWindow(panel);
        name->setFocus();
        name->setText(typing.takeFirst());
        // Clicked from a timer of its own: the question it may bring up runs a loop of its own,
        // in which this timer must fire again to answer it.
        clicking = true;
        QTimer::singleShot(0, save, [this, save] {
            QTest::mouseClick(save, Qt::LeftButton);
            clicking = false;
        });
    }
};

QString question(const QString& file) {
    return file + QStringLiteral(" already exists.\nDo you want to replace it?");
}

class SaveDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    // Whatever the panel, a file already there is replaced only once the user says so, and the
    // question names the file written. A desktop's panel hands the name back with the suffix
    // added after it asked about the bare name, as GTK's does, so the program asks.
    void noFileIsReplacedUnasked_data() {
        QTest::addColumn<bool>("native");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("existing"); // in the folder beforehand; empty: nothing
        QTest::addColumn<bool>("replace");     // the answer to a question
        QTest::addColumn<QString>("asked");    // the file asked about; empty: no question
        QTest::addColumn<QString>("saved");    // empty: nothing chosen
        for (const bool native : {false, true}) {
            const QByteArray panel = native ? "desktop's panel: " : "Qt's panel: ";
            QTest::newRow(panel + "bare name, new file") << native << "victim"
                                                         << "" << false << ""
                                                         << "victim.pdf";
            QTest::newRow(panel + "bare name, file there, replaced") << native << "victim"
                                                                     << "victim.pdf" << true << "victim.pdf"
                                                                     << "victim.pdf";
            QTest::newRow(panel + "bare name, file there, kept") << native << "victim"
                                                                 << "victim.pdf" << false << "victim.pdf"
                                                                 << "";
            QTest::newRow(panel + "full name, file there, replaced") << native << "victim.pdf"
                                                                     << "victim.pdf" << true << "victim.pdf"
                                                                     << "victim.pdf";
            QTest::newRow(panel + "bare name, only the bare file there") << native << "victim"
                                                                         << "victim" << false << ""
                                                                         << "victim.pdf";
        }
        // The quotes stay in the name, and the question is about that name.
        QTest::newRow("Qt's panel: quotes in a name") << false << "Emberlay Coffee, \"Roasters\" Ltd"
                                                      << "Roasters.pdf" << false << ""
                                                      << "Emberlay Coffee, \"Roasters\" Ltd.pdf";
        QTest::newRow("Qt's panel: one quote, file there") << false << "q\"uote"
                                                           << "q\"uote.pdf" << true << "q\"uote.pdf"
                                                           << "q\"uote.pdf";
        QTest::newRow("Qt's panel: one quote, another file there") << false << "q\"uote"
                                                                   << "uote.pdf" << false << ""
                                                                   << "q\"uote.pdf";
    }
    void noFileIsReplacedUnasked() {
        QFETCH(bool, native);
        QFETCH(QString, typed);
        QFETCH(QString, existing);
        QFETCH(bool, replace);
        QFETCH(QString, asked);
        QFETCH(QString, saved);
        QTemporaryDir folder;
        DialogFolders::rememberFolder(DialogFolders::pdf, folder.path());
        if (!existing.isEmpty())
            writeFile(folder.filePath(existing), "before");
        User user;
        user.replace = replace;
        if (native)
            // What GTK's panel hands back: the name typed, with the suffix added.
            SaveDialog::standInNativePanel([typed](const QString&, const QString& where, const QString&) {
                return QDir(where).filePath(SaveDialog::withSuffix(typed, QStringLiteral("pdf")));
            });
        else
            user.typing = {typed};
        const auto restore = qScopeGuard([] { SaveDialog::standInNativePanel({}); });

        const QString path = SaveDialog::choose(nullptr, QStringLiteral("Save PDF"), DialogFolders::pdf,
                                                QStringLiteral("Invoice 7.pdf"),
                                                QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
        QCOMPARE(user.questions, asked.isEmpty() ? QStringList() : QStringList{question(asked)});
        QCOMPARE(path, saved.isEmpty() ? QString() : folder.filePath(saved));
        if (!existing.isEmpty())
            QCOMPARE(readFile(folder.filePath(existing)), QByteArray("before"));
    }

    // The name of a folder typed in Qt's panel enters the folder, with or without a dot in it,
    // rather than becoming a file of that name with the suffix (Qt's own default suffix does that
    // to a name without a dot); the proposed name is offered there, and the name typed next is
    // saved in it.
    void aTypedFolderIsEntered_data() {
        QTest::addColumn<QString>("folderName");
        QTest::newRow("plain") << "Invoices";
        QTest::newRow("with a dot") << "2024.06";
    }
    void aTypedFolderIsEntered() {
        QFETCH(QString, folderName);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(folderName));
        DialogFolders::rememberFolder(DialogFolders::pdf, folder.path());
        User user;
        user.typing = {folderName, QStringLiteral("victim")};
        const QString path = SaveDialog::choose(nullptr, QStringLiteral("Save PDF"), DialogFolders::pdf,
                                                QStringLiteral("Invoice 7.pdf"),
                                                QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
        const QString inside = QDir(folder.path()).filePath(folderName);
        QCOMPARE(user.typedIn, (QStringList{folder.path(), inside}));
        QCOMPARE(user.offered, (QStringList{"Invoice 7.pdf", "Invoice 7.pdf"}));
        QCOMPARE(path, QDir(inside).filePath(QStringLiteral("victim.pdf")));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{folderName});
        QVERIFY(user.questions.isEmpty());
    }
};

} // namespace SaveDialogTestFile

using SaveDialogTestFile::SaveDialogTest;
TAMREL_TEST(SaveDialogTest)
#include "SaveDialogTest.moc"
