/*
 * Checks how an invoice's PDF is named, written, kept private and handed to the e-mail program.
 * InvoiceExporter::fileName builds the name from the invoice number and the client, tempPDF writes
 * a copy under DocumentFiles::attachmentName of that name, and email passes that copy on through a
 * Mailer::Launcher. The launcher used here only records what it is asked to start, so no e-mail
 * program opens. Tests that make a temporary PDF create a RuntimeDir first, as the copy goes into
 * its folder. Failures come back as an error text, an empty optional or the store's lastError,
 * depending on the call.
 */
#include "DocumentFixture.h"
#include "PdfReading.h"
#include "RuntimeDir.h"

#include "documents/core/DocumentFiles.h"
#include "documents/core/InvoiceExporter.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace DocumentFilesTestFile {

// What the launcher was last asked to do: a program with its arguments, or a URL to open. Fields
// still empty mean that it wasn't asked.
struct Sent {
    QString program;
    QStringList arguments;
    QUrl url;
};

// The three functions look a program up, start it and open a URL. With hasXdgEmail false the
// lookup finds nothing. The last two keep a reference to sent, so it must outlive the launcher and
// any hand-off started later; they return true and leave the Refused callback alone, so each start
// counts as a success.
Mailer::Launcher recording(Sent& sent, bool hasXdgEmail = true) {
    return {[hasXdgEmail](const QString& program) {
                return hasXdgEmail ? QStringLiteral("/usr/bin/") + program : QString();
            },
            [&sent](const QString& program, const QStringList& arguments, const Mailer::Refused&) {
                sent.program = program;
                sent.arguments = arguments;
                return true;
            },
            [&sent](const QUrl& url, const Mailer::Refused&) {
                sent.url = url;
                return true;
            }};
}

class DocumentFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A saved file keeps its name but for what a file system refuses; an e-mail attachment also
    // loses what the hand-off to the e-mail program would misread.
    void names_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("attachment");
        QTest::newRow("slash") << "A/B"
                               << "A-B"
                               << "A-B";
        QTest::newRow("backslash") << "A\\B"
                                   << "A-B"
                                   << "A-B";
        // Only the slashes change: once they are dashes, the dots can't lead out of the folder.
        QTest::newRow("climbing") << "../../etc/x"
                                  << "..-..-etc-x"
                                  << "..-..-etc-x";
        // A name of "." or ".." alone means a folder, not a file, so here the dots themselves
        // become dashes.
        QTest::newRow("dot") << "."
                             << "-"
                             << "-";
        QTest::newRow("dot dot") << ".."
                                 << "--"
                                 << "--";
        // The check for dots has to come after the comma is dropped: ".,." is a usable name as it
        // stands, but without its comma it would be "..".
        QTest::newRow("dot dot once its comma goes") << ".,."
                                                     << ".,."
                                                     << "--";
        // Each control character becomes one dash. The escape takes exactly four digits, so the
        // "c" after U+0001 is a letter of its own.
        QTest::newRow("control") << QStringLiteral("a\nb\u0001c") << "a-b-c"
                                 << "a-b-c";
        // The comma is dropped without a dash in its place, while the apostrophe becomes the curly
        // U+2019, which still reads as O’Neil.
        QTest::newRow("comma and apostrophe")
            << "Smith, Jones & O'Neil"
            << "Smith, Jones & O'Neil" << QStringLiteral("Smith Jones & O\u2019Neil");
        QTest::newRow("number with a comma") << "INV,7"
                                             << "INV,7"
                                             << "INV7";
        // Qt's own save panel reads '"' as the bounds of a name in a list of names.
        QTest::newRow("double quotes") << "Emberlay Coffee, \"Roasters\" Ltd"
                                       << QStringLiteral("Emberlay Coffee, \u201CRoasters\u201D Ltd")
                                       << QStringLiteral("Emberlay Coffee \u201CRoasters\u201D Ltd");
        // The character before a quote decides its direction: at the start, after "(" and after
        // "-" it opens, after a letter it closes.
        QTest::newRow("double quotes at the ends, after a bracket and a dash")
            << "\"A\" (\"B\") -\"C\"" << QStringLiteral("\u201CA\u201D (\u201CB\u201D) -\u201CC\u201D")
            << QStringLiteral("\u201CA\u201D (\u201CB\u201D) -\u201CC\u201D");
        QTest::newRow("colon, equals and a leading dot stay") << ".Acme: A=B"
                                                              << ".Acme: A=B"
                                                              << ".Acme: A=B";
        QTest::newRow("plain") << "Acme & Co – Ltd"
                               << "Acme & Co – Ltd"
                               << "Acme & Co – Ltd";
        // Persian needs the zero-width non-joiner; an emoji family is held together by joiners.
        QTest::newRow("joiners")
            << QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0645 \U0001F469\u200D\U0001F467")
            << QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0645 \U0001F469\u200D\U0001F467")
            << QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0645 \U0001F469\u200D\U0001F467");
        QTest::newRow("soft hyphen and zero-width space")
            << QStringLiteral("Stu\u00ADdio\u200BTwo") << QStringLiteral("Stu\u00ADdio\u200BTwo")
            << QStringLiteral("Stu\u00ADdio\u200BTwo");
        // The twelve controls between the thirteen letters vanish without leaving a dash, unlike
        // the line break in the "control" row.
        QTest::newRow("bidirectional controls")
            << QStringLiteral(
                   "a\u200Eb\u200Fc\u202Ad\u202Be\u202Cf\u202Dg\u202Eh\u2066i\u2067j\u2068k\u2069l\u061Cm")
            << "abcdefghijklm"
            << "abcdefghijklm";
        // One character of 1 + 300 × 2 bytes: cut after whole code points, 248 bytes at most.
        QTest::newRow("first character too long")
            << QStringLiteral("e") + QStringLiteral("\u0301").repeated(300)
            << QStringLiteral("e") + QStringLiteral("\u0301").repeated(123)
            << QStringLiteral("e") + QStringLiteral("\u0301").repeated(123);
        // The extension's 4 bytes come out of the same 248, so 244 are left: 1 + 121 × 2 = 243
        // fit, and one more accent would make 245. Without an extension 123 accents fit, as 1 +
        // 123 × 2 = 247.
        QTest::newRow("first character too long, with its extension")
            << QStringLiteral("e") + QStringLiteral("\u0301").repeated(300) + QStringLiteral(".pdf")
            << QStringLiteral("e") + QStringLiteral("\u0301").repeated(121) + QStringLiteral(".pdf")
            << QStringLiteral("e") + QStringLiteral("\u0301").repeated(121) + QStringLiteral(".pdf");
        // Once cut and trimmed, nothing is left before the extension. The dash fills the gap, as
        // ".pdf" alone would be a hidden file with no name.
        QTest::newRow("only spaces before the cut") << QString(300, u' ') + QStringLiteral(".pdf") << "-.pdf"
                                                    << "-.pdf";
    }
    // Both functions get the text as typed, so each has to do its own cleaning and the
    // attachment's name doesn't lean on the saved one.
    void names() {
        QFETCH(QString, text);
        QFETCH(QString, saved);
        QFETCH(QString, attachment);
        QCOMPARE(DocumentFiles::savedName(text), saved);
        QCOMPARE(DocumentFiles::attachmentName(text), attachment);
    }

    // A name as typed becomes a file the file system takes and a file manager shows as it is: at
    // most 255 bytes of UTF-8, its extension and whole characters kept, no bidirectional
    // controls (U+202E would show "INV-7\u202Efdp.exe" as another name).
    void namesFitTheFileSystem_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("saved");
        // 16 characters but 18 bytes, as the en dash takes three in UTF-8. The limits below are
        // counted in bytes, not characters.
        const QString start = QStringLiteral("Invoice INV-7 \u2013 ");
        // 18 bytes before the client and 4 after leave 226 of 248 (a replacing save adds 7 to the
        // name): 113 "é" of two bytes, 75 "é" of three.
        QTest::newRow("300 \u00e9") << "INV-7" << QString(300, QChar(0xE9))
                                    << start + QString(113, QChar(0xE9)) + QStringLiteral(".pdf");
        QTest::newRow("300 e and a combining accent")
            << "INV-7" << QStringLiteral("e\u0301").repeated(300)
            << start + QStringLiteral("e\u0301").repeated(75) + QStringLiteral(".pdf");
        // The 226 bytes left for the client end just after the space (225 + 1). The space is then
        // dropped as well, so the name doesn't have a gap before ".pdf" and comes to 18 + 225 + 4
        // = 247 bytes.
        QTest::newRow("cut at a space")
            << "INV-7" << QStringLiteral("a").repeated(225) + QStringLiteral(" bc")
            << start + QStringLiteral("a").repeated(225) + QStringLiteral(".pdf");
        // The override is removed and the rest stays in its typed order, so "fdp.exe" is shown as
        // plain text and the real extension is the ".pdf" at the end.
        QTest::newRow("right-to-left override") << QStringLiteral("INV-7\u202Efdp.exe") << "Acme"
                                                << QStringLiteral("Invoice INV-7fdp.exe \u2013 Acme.pdf");
        // A number made only of controls has nothing left once they are removed, so a dash holds
        // its place; the client's name merely loses its control.
        QTest::newRow("only bidirectional controls")
            << QStringLiteral("\u202E\u200F") << QStringLiteral("A\u2066cme")
            << QStringLiteral("Invoice - \u2013 Acme.pdf");
        QTest::newRow("slash and comma")
            << "INV/7"
            << "Smith, Jones" << QStringLiteral("Invoice INV-7 \u2013 Smith, Jones.pdf");
    }
    void namesFitTheFileSystem() {
        QFETCH(QString, number);
        QFETCH(QString, client);
        QFETCH(QString, saved);
        RuntimeDir runtime;
        DocumentFixture f;
        f.invoice.number = number;
        // The number and the client go in as typed; any cleaning and cutting is left to fileName.
        f.db.clients.editById(*f.invoice.clientId)->name = client;
        const QString name = InvoiceExporter::fileName(f.invoice, f.db);
        QCOMPARE(name, saved);
        // Writes a real file under the attachment's name, so a name the file system refuses would
        // already fail here.
        const InvoiceExporter::PdfFile attached = InvoiceExporter::tempPDF(f.invoice, f.db);
        QVERIFY2(attached.ok(), qPrintable(attached.error));
        QCOMPARE(QFileInfo(attached.path).fileName(), DocumentFiles::attachmentName(name));
        QTemporaryDir folder;
        // The attachment's name is checked on its own because it is changed once more after the
        // saved name was cut. A curly apostrophe, for one, takes three bytes where the plain one
        // took one.
        for (const QString& each : {name, DocumentFiles::attachmentName(name)}) {
            // 255 bytes is the usual limit for one name on Linux file systems. The names stop at
            // 248 to leave room for the 7 that a replacing save adds.
            QVERIFY2(each.toUtf8().size() <= 255, qPrintable(each));
            QVERIFY(each.endsWith(QStringLiteral(".pdf")));
            for (const QChar c : each)
                QVERIFY2(!QStringLiteral(
                              "\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069")
                              .contains(c),
                         qPrintable(each));
            // Saved, saved again over the first copy, and read back by that name: the file system
            // took it whole.
            for (const QByteArray& bytes : {QByteArray("%PDF-1"), QByteArray("%PDF-2")}) {
                const auto failed = DocumentFiles::write(QDir(folder.path()).filePath(each), bytes);
                QVERIFY2(!failed, qPrintable(failed.value_or(QString())));
                QVERIFY(QDir(folder.path()).entryList(QDir::Files).contains(each));
                // The second round must read back "%PDF-2": finding the first bytes would mean the
                // existing file wasn't replaced.
                QCOMPARE(readFile(QDir(folder.path()).filePath(each)), bytes);
            }
        }
        QCOMPARE(PdfReading(readFile(attached.path)).pages(), 1);
    }

    // Needs no RuntimeDir, as fileName only puts a name together and writes nothing.
    void fileNames() {
        DocumentFixture f;
        f.invoice.number = QStringLiteral("INV/7");
        f.db.clients.editById(*f.invoice.clientId)->name = QStringLiteral("A/B Ltd");
        QCOMPARE(InvoiceExporter::fileName(f.invoice, f.db),
                 QStringLiteral("Invoice INV-7 \u2013 A-B Ltd.pdf"));
        // Comes last because the lines above dereference clientId. An invoice without a client
        // still gets a full name, with "No client" in that place.
        f.invoice.clientId.reset();
        QCOMPARE(InvoiceExporter::fileName(f.invoice, f.db),
                 QStringLiteral("Invoice INV-7 \u2013 No client.pdf"));
    }

    // "Save PDF…" offers the name as typed; only the copy handed to the e-mail program loses its
    // commas and plain apostrophes.
    void savedAndAttachedNames() {
        RuntimeDir runtime;
        DocumentFixture f;
        f.invoice.number = QStringLiteral("INV,7");
        f.db.clients.editById(*f.invoice.clientId)->name = QStringLiteral("Smith, Jones & O'Neil");
        QCOMPARE(InvoiceExporter::fileName(f.invoice, f.db),
                 QStringLiteral("Invoice INV,7 \u2013 Smith, Jones & O'Neil.pdf"));
        // tempPDF starts from the name checked above and drops both commas, so "INV,7" becomes
        // "INV7" and "Smith, Jones" becomes "Smith Jones".
        const InvoiceExporter::PdfFile file = InvoiceExporter::tempPDF(f.invoice, f.db);
        QVERIFY2(file.ok(), qPrintable(file.error));
        QCOMPARE(QFileInfo(file.path).fileName(),
                 QStringLiteral("Invoice INV7 \u2013 Smith Jones & O\u2019Neil.pdf"));
    }

    void temporaryPdfsArePrivate() {
        RuntimeDir runtime;
        DocumentFixture f;
        f.invoice.number = QStringLiteral("INV/7");
        const InvoiceExporter::PdfFile file = InvoiceExporter::tempPDF(f.invoice, f.db);
        QVERIFY2(file.ok(), qPrintable(file.error));
        // The copy must lie directly in the user's runtime folder, not in a shared one such as
        // /tmp, where other accounts could see it.
        QCOMPARE(QFileInfo(file.path).absolutePath(), runtime.folder());
        QVERIFY(!file.path.startsWith(QStringLiteral("/tmp/BrindlepadInvoices")));
        const QFile::Permissions permissions = QFileInfo(runtime.folder()).permissions();
        // The owner needs all three rights: on a folder, the execute right is what allows entering
        // it and opening the files inside.
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QCOMPARE(permissions & owner, owner);
        // No right may be left for the group or for others, which together with the check above
        // amounts to mode 0700.
        QCOMPARE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        QCOMPARE(PdfReading(readFile(file.path)).pages(), 1);
        // A second copy replaces the first.
        QVERIFY(InvoiceExporter::tempPDF(f.invoice, f.db).ok());
        // The same invoice gives the same file name, so the count stays at 1 however often the PDF
        // is made.
        QCOMPARE(QDir(runtime.folder()).entryList(QDir::Files).size(), 1);
    }

    void folderThatIsNotOursIsRefused() {
        RuntimeDir runtime;
        QTemporaryDir elsewhere;
        // Puts a symbolic link where the folder belongs, pointing to a folder elsewhere. It has to
        // be there before tempPDF runs, which would otherwise make the folder itself.
        QVERIFY(QFile::link(elsewhere.path(), runtime.folder()));
        DocumentFixture f;
        const InvoiceExporter::PdfFile file = InvoiceExporter::tempPDF(f.invoice, f.db);
        QVERIFY(!file.ok());
        // Reporting an error isn't enough: nothing may have been written through the link either.
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    // A PDF that couldn't be made never leaves an empty file behind, nor replaces a good one.
    void emptyPdfIsAFailure() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.pdf"));
        // write returns an error text on failure and nothing on success, so has_value() means that
        // the empty content was turned down.
        QVERIFY(DocumentFiles::write(path, {}).has_value());
        QVERIFY(!QFileInfo::exists(path));
        // The second case starts from a good file, which must keep its bytes when the new content
        // is refused.
        writeFile(path, "%PDF-1.4 good");
        QVERIFY(DocumentFiles::write(path, {}).has_value());
        QCOMPARE(readFile(path), QByteArray("%PDF-1.4 good"));
    }

    // Invoices and quotes carry a client's details: what is written is the user's alone.
    void writtenFilesAreOwnerOnly() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.pdf"));
        QVERIFY(!DocumentFiles::write(path, "%PDF-1.4 x").has_value());
        // The rights of the owner and the current user to read and write are masked out, and what
        // remains must be empty. That rules out any right for the group or others, and an execute
        // right for anyone.
        QCOMPARE(QFileInfo(path).permissions() &
                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                 QFile::Permissions());
    }

    void savingReportsFailure() {
        FreshDataDir dir;
        Store store{dir.options()};
        DocumentFixture f;
        // Puts the fixture's records into the store, so that the invoice's client can be found
        // there.
        store.update([&](Database& db) { db = f.db; });
        // The parent folders don't exist and savePDF doesn't make them. It returns false and
        // leaves the reason in the store's lastError.
        QVERIFY(
            !InvoiceExporter::savePDF(f.invoice, store, dir.file(QStringLiteral("missing/folder/x.pdf"))));
        QVERIFY(store.lastError());
        QVERIFY(store.lastError()->startsWith(QStringLiteral("Couldn't save the PDF: ")));
        // Cleared so that the check after the good save can't trip over the error left by the
        // failed one.
        store.setLastError(std::nullopt);
        const QString path = dir.file(QStringLiteral("x.pdf"));
        QVERIFY(InvoiceExporter::savePDF(f.invoice, store, path));
        QVERIFY(!store.lastError());
        // Reads the finished file back: the PDF's own metadata names the program that made it.
        QCOMPARE(PdfReading(readFile(path)).info(QStringLiteral("Creator")), QStringLiteral("Tamrel Studio"));
    }

    void emailAttachesThePdf() {
        RuntimeDir runtime;
        FreshDataDir dir;
        Store store{dir.options()};
        DocumentFixture f;
        store.update([&](Database& db) { db = f.db; });
        Sent sent;
        // With no report to add there is a single file, so the e-mail program is started at once,
        // without a further call.
        QVERIFY(InvoiceExporter::email(f.invoice, store, false, {}, recording(sent)));
        QCOMPARE(sent.program, QStringLiteral("/usr/bin/xdg-email"));
        const qsizetype attach = sent.arguments.indexOf(QStringLiteral("--attach"));
        // indexOf gives -1 when the option is absent. Checking that first keeps the next line from
        // reading the wrong argument as the path.
        QVERIFY(attach > 0);
        const QString pdf = sent.arguments[attach + 1];
        QVERIFY(QFileInfo(pdf).size() > 0);
        // The recipient comes after all the options, as xdg-email takes its addresses at the end.
        QCOMPARE(sent.arguments.last(), QStringLiteral("jane@acme.test"));
        QCOMPARE(sent.arguments[sent.arguments.indexOf(QStringLiteral("--subject")) + 1],
                 QStringLiteral("Invoice INV-0042 from Studio Nine"));

        // With the project report: the report to attach by hand, as xdg-email carries one file
        // whole, and a body that doesn't say it is attached. The user reads which before anything
        // starts.
        sent = {};
        QTemporaryDir reports;
        const QString report = reports.filePath(QStringLiteral("Project report – Website.pdf"));
        writeFile(report, "%PDF report");
        // The function is called with a project and returns the path of its report, or nothing
        // when there is none. With a report there are two files for a program that takes one, so
        // email returns a hand-off that waits.
        const auto handoff = InvoiceExporter::email(
            f.invoice, store, false,
            [&](const Project& project) -> std::optional<QString> {
                return project.name == u"Website" ? std::optional(report) : std::nullopt;
            },
            recording(sent));
        // A waiting hand-off carries a start function and isn't opened yet; the notice is for the
        // user to read before start is called.
        QVERIFY(handoff && handoff->start && !handoff->opened);
        // Holds only because sent was emptied above; otherwise it would still show the program
        // from the first e-mail.
        QVERIFY(sent.program.isEmpty());
        QCOMPARE(
            handoff->notice,
            QStringLiteral("Your e-mail program can take only one file from here, so the message opens with "
                           "\u201C") +
                QFileInfo(pdf).fileName() +
                QStringLiteral("\u201D attached: attach the other file by hand before sending. It's saved "
                               "as:\n") +
                report);
        // Only now does the recording launcher run and fill sent. The notice has been shown by
        // then, so the hand-off that comes back has none.
        const Mailer::Handoff started = handoff->start();
        QVERIFY(started.opened && started.notice.isEmpty());
        QCOMPARE(sent.arguments.count(QStringLiteral("--attach")), 1);
        // The same path as in the first e-mail, since the same invoice is written to the same
        // temporary file again.
        QCOMPARE(sent.arguments[sent.arguments.indexOf(QStringLiteral("--attach")) + 1], pdf);
        QVERIFY(!sent.arguments.contains(report));
        const QString body = sent.arguments[sent.arguments.indexOf(QStringLiteral("--body")) + 1];
        QVERIFY2(!body.contains(QStringLiteral("project report")), qPrintable(body));
        // The body must equal the message made without any report, so the client isn't told of a
        // file that may not be there.
        QCOMPARE(body, InvoiceExporter::message(f.invoice, store, false).body);
    }

    void noEmailWithoutThePdf() {
        RuntimeDir runtime;
        writeFile(runtime.folder(), "in the way"); // the folder can't be made
        FreshDataDir dir;
        Store store{dir.options()};
        DocumentFixture f;
        store.update([&](Database& db) { db = f.db; });
        Sent sent;
        // An empty result means no hand-off exists at all, which differs from one that is waiting
        // with opened still false.
        QVERIFY(!InvoiceExporter::email(f.invoice, store, true, {}, recording(sent)));
        // Program and URL are both checked, so neither way of opening a message was tried without
        // its attachment.
        QVERIFY(sent.program.isEmpty());
        QVERIFY(sent.url.isEmpty());
        QCOMPARE(InvoiceExporter::noEmailMessage(),
                 QStringLiteral("The PDF couldn't be made, so no email was opened."));
    }
};

TAMREL_TEST(DocumentFilesTest)

} // namespace DocumentFilesTestFile
#include "DocumentFilesTest.moc"
