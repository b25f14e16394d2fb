/*
 * Checks which tab a client page opens on: the one named on the command line, or the one requested
 * for a given client, with the contact to highlight. A request is set once and then taken in two
 * separate calls, one for the tab and one for the contact. It is kept in static state shared by
 * the tests, so it has to be cleared between them.
 */
#include "TestSupport.h"

#include "clients/core/ClientTab.h"

#include <QTest>

// Lets ClientTab be stored in a QVariant and so be a column of the test data. The macro has to
// stand outside the namespace.
Q_DECLARE_METATYPE(ClientTab)
namespace ClientTabTestFile {

class ClientTabTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function, also after a failed one, so a request not taken
    // can't reach the next test.
    void cleanup() { ClientTabRequest::clear(); }

    void initialTab_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<ClientTab>("tab");
        QTest::newRow("no arguments") << QStringList{"tamrel"} << ClientTab::details;
        QTest::newRow("notes") << QStringList{"tamrel", "--client-tab", "notes"} << ClientTab::notes;
        QTest::newRow("invoices after other switches")
            << QStringList{"tamrel", "--demo", "--client-tab", "invoices"} << ClientTab::invoices;
        QTest::newRow("capital letter is no match")
            << QStringList{"tamrel", "--client-tab", "Invoices"} << ClientTab::details;
        QTest::newRow("unknown") << QStringList{"tamrel", "--client-tab", "billing"} << ClientTab::details;
        // The switch has no value after it, so reading must stop at the end of the list and fall
        // back to details.
        QTest::newRow("last argument") << QStringList{"tamrel", "--client-tab"} << ClientTab::details;
        // The list begins with the switch, with no program name before it, and the switch is still
        // found.
        QTest::newRow("the first switch counts")
            << QStringList{"--client-tab", "files", "--client-tab", "notes"} << ClientTab::files;
    }
    void initialTab() {
        QFETCH(QStringList, arguments);
        QTEST(ClientTabs::initial(arguments), "tab");
    }

    void labelsMakeTabsExactly() {
        // Without this check the loop below would pass on an empty list.
        QCOMPARE(ClientTabs::all().size(), 8);
        for (ClientTab tab : ClientTabs::all())
            QCOMPARE(ClientTabs::fromLabel(ClientTabs::label(tab)), std::optional<ClientTab>(tab));
        QCOMPARE(ClientTabs::fromLabel(QStringLiteral("Contacts")),
                 std::optional<ClientTab>(ClientTab::contacts));
        QCOMPARE(ClientTabs::fromLabel(QStringLiteral("contacts")), std::nullopt);
        // Spaces aren't trimmed before a label is compared.
        QCOMPARE(ClientTabs::fromLabel(QStringLiteral(" Contacts")), std::nullopt);
    }

    void eachRequestIsServedOnce() {
        const QUuid client = testId(1);
        const QUuid contact = testId(7);
        ClientTabRequest::set(client, ClientTab::contacts, contact);
        // Taking the tab clears the tab only; the contact stays until it is taken by its own call.
        QCOMPARE(ClientTabRequest::takeNext(client), std::optional<ClientTab>(ClientTab::contacts));
        QCOMPARE(ClientTabRequest::takeNext(client), std::nullopt);
        QCOMPARE(ClientTabRequest::takeHighlightContact(client), std::optional<QUuid>(contact));
        QCOMPARE(ClientTabRequest::takeHighlightContact(client), std::nullopt);
        // A request without a contact has nothing to highlight, and nothing of the earlier request
        // comes back.
        ClientTabRequest::set(client, ClientTab::contacts, std::nullopt);
        QCOMPARE(ClientTabRequest::takeHighlightContact(client), std::nullopt);
    }

    // A request for a client whose page never came (the client had gone) is dropped by the next
    // page, of another client, which opens on its own tab.
    void anotherClientDropsTheRequest() {
        ClientTabRequest::set(testId(1), ClientTab::contacts, testId(7));
        QCOMPARE(ClientTabRequest::takeNext(testId(2)), std::nullopt);
        QCOMPARE(ClientTabRequest::takeHighlightContact(testId(2)), std::nullopt);
        // The request was made for this client, yet it is gone: asking for testId(2) returned
        // nothing and dropped it as well.
        QCOMPARE(ClientTabRequest::takeNext(testId(1)), std::nullopt);
        QCOMPARE(ClientTabRequest::takeHighlightContact(testId(1)), std::nullopt);
    }
};

TAMREL_TEST(ClientTabTest)

} // namespace ClientTabTestFile
#include "ClientTabTest.moc"
