/*
 * Checks how Mailer turns a message into an xdg-email argument list or a mailto link, and how
 * compose chooses between them. The first tests call the static builders directly. The later ones
 * run compose with a launcher made of lambdas that find a program, start it or open a link, so
 * that the test decides each answer and records what was passed. They then read the returned
 * hand-off: whether a message opened, the notice for the user, and start, which is set when that
 * notice has to be read first.
 */
#include "TestSupport.h"

#include "documents/core/Mailer.h"

#include <QTest>
#include <QUrlQuery>

namespace MailerTestFile {

// Qt Test runs the private slots, feeding each one the rows of the slot with the same name plus
// _data. Q_OBJECT in a .cpp file needs the .moc include at the end, or the class's meta-object
// code is never compiled.
class MailerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each entry must be one bare address. A leading dash could be read as an option, since
    // addresses end up as plain arguments; a comma would add a recipient, a question mark would
    // begin a mailto query, and a line break could begin another header.
    void addresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "jane@acme.test" << true;
        QTest::newRow("plus and dots") << "jane.doe+inv@mail.acme.co.uk" << true;
        QTest::newRow("option") << "--attach=/etc/passwd@x.y" << false;
        QTest::newRow("leading dash") << "-x@acme.test" << false;
        QTest::newRow("two addresses") << "a@b.test,c@d.test" << false;
        QTest::newRow("query") << "a@b.test?cc=evil@x.test" << false;
        QTest::newRow("space") << "jane doe@acme.test" << false;
        QTest::newRow("line break") << "jane@acme.test\nBcc: x@y.z" << false;
        QTest::newRow("no domain dot") << "jane@localhost" << false;
        QTest::newRow("no at") << "jane.acme.test" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("angle") << "<jane@acme.test>" << false;
    }
    void addresses() {
        QFETCH(QString, address);
        QFETCH(bool, ok);
        QCOMPARE(Mailer::isAddress(address), ok);
    }

    void xdgEmailArguments() {
        const MailMessage mail{{QStringLiteral("jane@acme.test"), QStringLiteral("-bad@x.y")},
                               QStringLiteral("--subject"),
                               QStringLiteral("Hi; $(rm -rf ~) `x`"),
                               {QStringLiteral("/run/user/1/BrindlepadInvoices/Invoice INV-1 – Acme.pdf")}};
        QCOMPARE(Mailer::xdgEmailArguments(mail),
                 (QStringList{"--utf8", "--subject", "--subject", "--body", "Hi; $(rm -rf ~) `x`", "--attach",
                              "/run/user/1/BrindlepadInvoices/Invoice INV-1 – Acme.pdf", "jane@acme.test"}));
    }

    // A null subject or body leaves out the option along with its value, so no bare "--subject"
    // can take the next argument as its text.
    void emptyTextsAreLeftOut() {
        QCOMPARE(Mailer::xdgEmailArguments({{}, QString(), QString(), {QStringLiteral("/run/x.pdf")}}),
                 (QStringList{"--utf8", "--attach", "/run/x.pdf"}));
    }

    void mailtoCarriesTextAsText() {
        // Unescaped, the & would split the subject into two query items and the # would cut off
        // the rest of the URL as a fragment.
        const QString subject = QStringLiteral("Invoice A&B=1+2 #3 100% ü");
        const QString body = QStringLiteral("Hi,\n\nline two & more?cc=x@y.z\r\nend");
        const QUrl url = Mailer::mailtoUrl({{QStringLiteral("jane@acme.test")}, subject, body, {}});
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("jane@acme.test"));
        const QUrlQuery query(url);
        // FullyDecoded undoes all the percent encoding, so the items can be compared with the
        // original strings, line breaks included.
        const auto items = query.queryItems(QUrl::FullyDecoded);
        // Exactly two items shows that the "&" and "?cc=" inside the texts added no fields of
        // their own.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].first, QStringLiteral("subject"));
        QCOMPARE(items[0].second, subject);
        QCOMPARE(items[1].first, QStringLiteral("body"));
        QCOMPARE(items[1].second, body);
        QVERIFY(!url.toString(QUrl::FullyEncoded).contains(QLatin1Char(' ')));
        // A bad address is left out rather than put in the URL.
        QCOMPARE(Mailer::mailtoUrl({{QStringLiteral("a@b.test?bcc=c@d.test")}, subject, body, {}}).path(),
                 QString());
    }

    // With xdg-email found, two files wait for the one-file notice to be read: nothing starts
    // until then. The mail link, which carries no file, goes at once.
    void fallsBackToMailto_data() {
        // The first three columns are the launcher's answers and the last four are the expected
        // results. The column mailto means a link was tried, not that it opened: in "nothing
        // opens" it is true while opened is false.
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("linkOpens");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<bool>("mailto");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("notice");
        const QString byHand =
            QStringLiteral("Your e-mail program opened without the PDF, as a mail link can't carry "
                           "files: attach it by hand. They're saved as:\n/run/a.pdf\n/run/b.pdf");
        QTest::newRow("xdg-email") << true << true << true << true << false << true << QString();
        QTest::newRow("not installed") << false << true << true << false << true << true << byHand;
        // The user has already read the one-file notice here, but the link carries no file at all,
        // so the final notice names both.
        QTest::newRow("won't start") << true << false << true << true << true << true << byHand;
        QTest::newRow("nothing opens")
            << false << true << false << false << true << false
            << "No e-mail program could be opened. They're saved as:\n/run/a.pdf\n/run/b.pdf";
    }
    void fallsBackToMailto() {
        QFETCH(bool, found);
        QFETCH(bool, starts);
        QFETCH(bool, linkOpens);
        QFETCH(bool, waits);
        QFETCH(bool, mailto);
        QFETCH(bool, opened);
        QFETCH(QString, notice);
        int started = 0;
        QString body;
        // A default QUrl is invalid, so isValid() later tells whether the link callback was
        // reached.
        QUrl link;
        const Mailer::Launcher launcher{
            [&](const QString& program) { return found ? QStringLiteral("/usr/bin/") + program : QString(); },
            [&](const QString&, const QStringList& arguments, const Mailer::Refused&) {
                ++started;
                // If "--body" were missing, indexOf would give -1 and this would pick argument 0,
                // which then fails the comparison with "B".
                body = arguments.value(arguments.indexOf(QStringLiteral("--body")) + 1);
                return starts;
            },
            [&](const QUrl& url, const Mailer::Refused&) {
                link = url;
                return linkOpens;
            }};
        // Neither way carries b.pdf, so the body that says it is attached stays behind.
        Mailer::Handoff handoff =
            Mailer::compose({{QStringLiteral(" jane@acme.test ")},
                             QStringLiteral("S"),
                             QStringLiteral("B, and b.pdf attached"),
                             {QStringLiteral("/run/a.pdf"), QStringLiteral("/run/b.pdf")},
                             QStringLiteral("B")},
                            launcher);
        QCOMPARE(bool(handoff.start), waits);
        if (waits) {
            QCOMPARE(started, 0);
            QVERIFY(!link.isValid());
            QVERIFY(!handoff.opened);
            QCOMPARE(handoff.notice,
                     QStringLiteral(
                         "Your e-mail program can take only one file from here, so the message opens with "
                         "\u201Ca.pdf\u201D attached: attach the other file by hand before sending. It's "
                         "saved as:\n/run/b.pdf"));
            // Calling start carries on with the waiting message and returns a new hand-off in
            // place of the first. That one has no start of its own, so the user is asked once at
            // most.
            handoff = handoff.start();
            QVERIFY(!handoff.start);
        }
        // One attempt is expected even when starting fails: compose moves on to the link and
        // doesn't try the program again.
        QCOMPARE(started, found ? 1 : 0);
        QCOMPARE(body, found ? QStringLiteral("B") : QString());
        QCOMPARE(link.isValid(), mailto);
        // The recipient went in with spaces around it, so this also shows that they are trimmed.
        // The body is the message's last field, "B", not the text that mentions b.pdf.
        if (mailto)
            QCOMPARE(link.toString(), QStringLiteral("mailto:jane@acme.test?subject=S&body=B"));
        QCOMPARE(handoff.opened, opened);
        QCOMPARE(handoff.notice, notice);
    }

    // xdg-email is handed one file: several reach some e-mail programs with none. The user is told
    // which one goes and where the others are before anything starts; one file alone goes at once
    // with no word.
    void xdgEmailTakesOneFile_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("notice");
        QTest::newRow("one") << QStringList{"/run/a.pdf"} << QString();
        QTest::newRow("three") << QStringList{"/run/Invoice 7.pdf", "/run/b.pdf", "/run/c.pdf"}
                               << QStringLiteral(
                                      "Your e-mail program can take only one file from here, so the "
                                      "message opens with \u201CInvoice 7.pdf\u201D attached: attach "
                                      "the other files by hand before sending. They're saved "
                                      "as:\n/run/b.pdf\n/run/c.pdf");
    }
    void xdgEmailTakesOneFile() {
        QFETCH(QStringList, files);
        QFETCH(QString, notice);
        QList<QStringList> given;
        // The link callback is left empty: xdg-email is found and starts in both rows, so no link
        // is needed.
        const Mailer::Launcher launcher{
            [](const QString& program) { return QStringLiteral("/usr/bin/") + program; },
            [&](const QString&, const QStringList& arguments, const Mailer::Refused&) {
                given << arguments;
                return true;
            },
            {}};
        Mailer::Handoff handoff = Mailer::compose(
            {{QStringLiteral("jane@acme.test")}, QStringLiteral("S"), QStringLiteral("B"), files}, launcher);
        QCOMPARE(handoff.notice, notice);
        // A notice and a wait go together. With one file there is neither and the message has
        // opened already; with three, opened stays false until start is called.
        QCOMPARE(bool(handoff.start), !notice.isEmpty());
        QCOMPARE(handoff.opened, notice.isEmpty());
        if (handoff.start) {
            QVERIFY(given.isEmpty());
            handoff = handoff.start();
            QVERIFY(handoff.notice.isEmpty());
        }
        QVERIFY(handoff.opened);
        QCOMPARE(given.size(), 1);
        // Three files must still give a single "--attach", followed by the first file in the list.
        QCOMPARE(given[0].count(QStringLiteral("--attach")), 1);
        QCOMPARE(given[0].value(given[0].indexOf(QStringLiteral("--attach")) + 1), files.first());
    }

    // A hand-off that gives up later is told by how xdg-email ended: 4, "the action failed", is
    // what it says when the e-mail program it ran ended badly (a first-run wizard cancelled), so
    // the program may well have opened; the others mean none was reached.
    void aGivenUpHandoffSaysWhatHappened_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("programRan");
        QTest::addColumn<QString>("told");
        const QString none = QStringLiteral("No e-mail program could be opened. It's saved as:\n/run/a.pdf");
        QTest::newRow("not run") << -1 << false << none;
        QTest::newRow("bad arguments") << 1 << false << none;
        QTest::newRow("no program found") << 3 << false << none;
        QTest::newRow("the program ended badly")
            << 4 << true
            << QStringLiteral(
                   "Your e-mail program closed without sending the message, or couldn't be opened. "
                   "It's saved as:\n/run/a.pdf");
    }
    void aGivenUpHandoffSaysWhatHappened() {
        QFETCH(int, status);
        QFETCH(bool, programRan);
        QFETCH(QString, told);
        Mailer::Refused gaveUp;
        const Mailer::Launcher launcher{
            [](const QString& program) { return QStringLiteral("/usr/bin/") + program; },
            [&](const QString&, const QStringList&, const Mailer::Refused& refused) {
                // The callback is copied because the reference need only last for this call, while
                // the test uses it after compose has returned. Returning true reports a successful
                // start, so the failure can only arrive through the callback.
                gaveUp = refused;
                return true;
            },
            {}};
        QStringList notices;
        QList<bool> ran;
        // The last argument receives a late failure: the notice, and whether a program may have
        // run. The returned hand-off isn't needed here.
        Mailer::compose({{QStringLiteral("jane@acme.test")},
                         QStringLiteral("S"),
                         QStringLiteral("B"),
                         {QStringLiteral("/run/a.pdf")}},
                        launcher, [&](const QString& notice, bool program) {
                            notices << notice;
                            ran << program;
                        });
        // QVERIFY leaves the test when it fails, so an empty callback is never called on the next
        // line.
        QVERIFY(gaveUp);
        gaveUp(status);
        // Comparing with a one-item list checks the text and also that the failure is told just
        // once.
        QCOMPARE(notices, QStringList{told});
        QCOMPARE(ran, QList<bool>{programRan});
    }

    // Only the link callback is given, as a message without files can go as a link. Nothing is
    // lost on the way, so there is no notice, and an empty recipient list doesn't stop it opening.
    void aLinkWithoutAttachmentsNeedsNoNotice() {
        const Mailer::Launcher launcher{{}, {}, [](const QUrl&, const Mailer::Refused&) { return true; }};
        const Mailer::Handoff handoff =
            Mailer::compose({{}, QStringLiteral("S"), QStringLiteral("B"), {}}, launcher);
        QVERIFY(handoff.opened);
        QVERIFY(handoff.notice.isEmpty());
    }
};

TAMREL_TEST(MailerTest)

} // namespace MailerTestFile
#include "MailerTest.moc"
