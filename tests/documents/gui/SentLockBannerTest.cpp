/*
 * Checks the banner that locks a sent or accepted document, and the questions asked after a
 * document was handed to the e-mail program. The banner tests cover its wording, its unlock button
 * with the second row behind it, and its lock symbol in both themes. The one with a store needs
 * its steps in order: the sent invoice first keeps its client's details, then the client moves,
 * and only that difference gives the banner something to offer. The questions are answered by a
 * script that also records what each alert showed.
 */
#include "TestSupport.h"

#include "documents/core/SentDocuments.h"
#include "documents/gui/FollowUpAlerts.h"
#include "documents/gui/SentLockBanner.h"
#include "store/core/Store.h"

#include "AlertScript.h"
#include "Shots.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTest>

namespace SentLockBannerTestFile {

// Fusion with a single answer changed: dialog buttons are laid out as on GNOME. This lets the
// order of the alert's buttons be tested on any platform.
class GnomeButtons : public QProxyStyle {
public:
    // The proxy style takes ownership of the Fusion style made here.
    GnomeButtons() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::GnomeLayout;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

class SentLockBannerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void message_data() {
        QTest::addColumn<QString>("what");
        // False stands for a quote that was accepted without being marked as sent: it is locked
        // too, but there is no date to name.
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<QString>("message");
        QTest::newRow("locked invoice")
            << "invoice" << true << false
            << "This invoice was marked as sent on 5 Mar 2024, so it's locked to match "
               "your client's copy.";
        QTest::newRow("accepted quote")
            << "quote" << false << false
            << "This quote was accepted, so it's locked to match your client's copy.";
        // Once unlocked, the date no longer matters: the text warns about the client's copy
        // instead, even though this row has one.
        QTest::newRow("unlocked") << "quote" << true << true
                                  << "Unlocked. If you change this quote, send your client the new copy.";
    }
    void message() {
        QFETCH(QString, what);
        QFETCH(bool, sent);
        QFETCH(bool, unlocked);
        QFETCH(QString, message);
        const std::optional<QDateTime> when = sent ? std::optional(localTime(2024, 3, 5)) : std::nullopt;
        QCOMPARE(SentLockBanner::message(what, when, unlocked), message);
    }

    // A sent invoice whose client moved: row 2 only once unlocked, and "Use current details"
    // takes the new address in one change.
    void useCurrentDetails() {
        FreshDataDir dir;
        Store store{dir.options()};
        Client acme = Client::create(QStringLiteral("Acme"));
        acme.address = QStringLiteral("1 Old Road");
        Invoice invoice = Invoice::create();
        invoice.clientId = acme.id;
        invoice.sentAt = localTime(2024, 3, 5);
        // The invoice is already marked as sent when the details are kept, so it holds on to "1
        // Old Road".
        store.update([&](Database& db) {
            db.clients = {acme};
            db.invoices = {invoice};
            SentDocuments::keepDetailsOnSentDocuments(db);
        });
        // A second update, after the details were kept. In the same one, before that call, the
        // invoice would have kept the new address and there would be no difference to offer.
        store.update(
            [&](Database& db) { db.clients.editById(acme.id)->address = QStringLiteral("2 New Road"); });

        SentLockBanner banner(store, DocumentKind::invoice, invoice.id);
        banner.show();
        // Found by object name, as the buttons' texts change: this one reads "Unlock to edit" or
        // "Lock".
        auto* toggle = banner.findChild<QPushButton*>(QStringLiteral("lockToggle"));
        auto* useCurrent = banner.findChild<QPushButton*>(QStringLiteral("useCurrentDetails"));
        QVERIFY(banner.isVisible());
        QCOMPARE(toggle->text(), QStringLiteral("Unlock to edit"));
        // isVisible is also false for a child of a hidden window, so this says something only
        // because the banner is on screen.
        QVERIFY(!useCurrent->isVisible());

        toggle->click();
        QVERIFY(banner.unlocked());
        QCOMPARE(toggle->text(), QStringLiteral("Lock"));
        QVERIFY(useCurrent->isVisible());

        // The height is asked for after unlocking, when the second row is part of the size hint;
        // otherwise the picture would cut it off.
        banner.resize(520, banner.sizeHint().height());
        Shots::look(&banner, QStringLiteral("sent-lock-banner"), false, banner.message());

        // Counting starts here, so the updates that set the scene are left out and only the click
        // is counted.
        int changes = 0;
        connect(&store, &Store::changed, this, [&] { ++changes; });
        useCurrent->click();
        QCOMPARE(changes, 1);
        QCOMPARE(store.db().invoices.byId(invoice.id)->sentDetails->client->address,
                 QStringLiteral("2 New Road"));
        // The kept address and the client's address are the same again, so there is nothing left
        // to take over.
        QVERIFY(!useCurrent->isVisible());

        // Back to draft: no banner.
        store.update([&](Database& db) { db.invoices.editById(invoice.id)->sentAt.reset(); });
        QVERIFY(!banner.isVisible());
    }

    // The lock symbol stands out in the theme on screen, also after a switch there and back.
    void lockSymbolFollowsTheTheme() {
        Shots::applyTheme(false);
        // Made from the wording and the date alone, without a store, since only the look matters
        // here.
        SentLockBanner banner(QStringLiteral("quote"), localTime(2024, 3, 5));
        // The banner paints its own background, so the symbol is measured against the palette's
        // window colour.
        banner.setAutoFillBackground(true);
        banner.resize(520, 60);
        banner.show();
        VERIFY_EXPOSED(&banner);
        auto* symbol = banner.findChild<QLabel*>(QStringLiteral("lockSymbol"));
        // Takes a new picture on each call, so every check sees the banner as it is at that
        // moment.
        const auto standsOut = [&](const QString& name) {
            const QImage shot = Shots::take(&banner, name);
            return Shots::contrast(shot, &banner, symbol, banner.palette().color(QPalette::Window));
        };
        // Light, dark, then light again: the last step finds a symbol that was coloured for the
        // dark theme and never changed back.
        for (const bool dark : {false, true, false}) {
            const QString name = QStringLiteral("lock-banner") + Shots::applyTheme(dark);
            // Lets the banner handle the theme change before its picture is taken.
            QCoreApplication::processEvents();
            QVERIFY2(standsOut(name) > 70,
                     qPrintable(name + QStringLiteral(": ") + QString::number(standsOut(name))));
        }
    }

    void followUpAlert() {
        // GNOME's button layout, which moves an accepting button to the end.
        QApplication::setStyle(new GnomeButtons);
        // A failed comparison returns from the test at once. The guard puts Fusion back in that
        // case too, so the other tests don't run with the GNOME layout.
        const auto restore = qScopeGuard([] { QApplication::setStyle(QStringLiteral("Fusion")); });
        QWidget window;
        FollowUpAlerts alerts(&window);
        using Answer = FollowUpQuestions::Answer;
        // One button title for each question below, in the order they are asked. The script has to
        // be in place before the first question, which would otherwise wait for a click.
        AlertScript script({QStringLiteral("Not Sent"), QStringLiteral("Yes, Sent"),
                            QStringLiteral("Ask Me Later"), QStringLiteral("Not Sent"),
                            QStringLiteral("Not Sent")});
        // The answer passed in only picks the button that Return presses. Here it is "sent", but
        // the script clicks "Not Sent", and the click is what comes back.
        QCOMPARE(alerts.askSent(QStringLiteral("INV-0042"), Answer::sent), Answer::notSent);
        QCOMPARE(alerts.askReminded(QStringLiteral("INV-0042"), Answer::sent), Answer::sent);
        QCOMPARE(alerts.askSent(QStringLiteral("Q-0001"), Answer::sent), Answer::later);
        // After the e-mail program closed without sending, Return doesn't mark it.
        QCOMPARE(alerts.askSent(QStringLiteral("INV-0004"), Answer::notSent), Answer::notSent);
        QCOMPARE(alerts.askReminded(QStringLiteral("INV-0004"), Answer::notSent), Answer::notSent);
        QCOMPARE(script.seen().size(), 5);
        QCOMPARE(script.seen()[0].text, QStringLiteral("Did you send INV-0042?"));
        QCOMPARE(script.seen()[0].info, SendFollowUp::sentInformativeText());
        // The accepting button stays in front although the style asks for GNOME's layout, which
        // would put it last.
        QCOMPARE(script.seen()[0].shownOrder, (QStringList{"Mark as Sent", "Not Sent", "Ask Me Later"}));
        QCOMPARE(script.seen()[0].defaultButton, QStringLiteral("Mark as Sent"));
        QCOMPARE(script.seen()[1].text, QStringLiteral("Did you send the reminder for INV-0042?"));
        QCOMPARE(script.seen()[1].shownOrder, (QStringList{"Yes, Sent", "Not Sent", "Ask Me Later"}));
        QCOMPARE(script.seen()[1].defaultButton, QStringLiteral("Yes, Sent"));
        QCOMPARE(script.seen()[3].text, QStringLiteral("Did you send INV-0004?"));
        QCOMPARE(script.seen()[3].shownOrder, (QStringList{"Mark as Sent", "Not Sent", "Ask Me Later"}));
        // Same buttons in the same order as in the first question; only the default has moved,
        // because this time the answer passed in was "not sent".
        QCOMPARE(script.seen()[3].defaultButton, QStringLiteral("Not Sent"));
        QCOMPARE(script.seen()[4].defaultButton, QStringLiteral("Not Sent"));
    }
};

TAMREL_TEST(SentLockBannerTest)

} // namespace SentLockBannerTestFile
#include "SentLockBannerTest.moc"
