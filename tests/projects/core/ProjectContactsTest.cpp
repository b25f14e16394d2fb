/*
 * Checks the contact side of a project: the text that offers a contact, the contact selected after
 * the project's client changes, and the mail link made from an address. The first and last are
 * table tests that feed one ProjectContacts function per row. The middle one builds a small
 * Database with three kinds of client and asks for the selection with different previous contacts.
 */
#include "TestSupport.h"

#include "model/core/Database.h"
#include "projects/core/ProjectContacts.h"

#include <QTest>

namespace ProjectContactsTestFile {

Contact contact(const QString& name, ContactRole role, const QString& jobTitle = {}) {
    Contact c = Contact::create(name, {}, role);
    c.jobTitle = jobTitle;
    return c;
}

class ProjectContactsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choiceTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("jobTitle");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("expected");
        // The job title takes precedence over the role: Ann is a billing contact, yet only her
        // title is shown. The role word is used when the title is empty.
        QTest::newRow("job title") << "Ann"
                                   << "Art director" << int(ContactRole::billing)
                                   << QString::fromUtf8("Ann – Art director");
        QTest::newRow("role word") << "Bob"
                                   << "" << int(ContactRole::stakeholder)
                                   << QString::fromUtf8("Bob – Stakeholder");
        // An empty name is replaced by a placeholder, so the text never starts with a bare dash.
        QTest::newRow("unnamed decision-maker")
            << ""
            << "" << int(ContactRole::decisionMaker) << QString::fromUtf8("Unnamed contact – Decision-maker");
        QTest::newRow("primary") << "Cy"
                                 << "" << int(ContactRole::primary) << QString::fromUtf8("Cy – Primary");
    }
    void choiceTexts() {
        QFETCH(QString, name);
        QFETCH(QString, jobTitle);
        QFETCH(int, role);
        QFETCH(QString, expected);
        // The role travels through the table as an int and is cast back to ContactRole here.
        QCOMPARE(ProjectContacts::choiceText(contact(name, ContactRole(role), jobTitle)), expected);
    }

    void choiceAfterClientChange() {
        Database db;
        Client abc = Client::create("ABC");
        const Contact a = contact("A", ContactRole::billing);
        // B and C are both primary and A stands before them, so the results tell "first primary"
        // apart from "first contact" and "last primary".
        const Contact b = contact("B", ContactRole::primary);
        const Contact c = contact("C", ContactRole::primary);
        abc.contacts = {a, b, c};
        Client noPrimary = Client::create("NoPrimary");
        const Contact d = contact("D", ContactRole::billing);
        noPrimary.contacts = {d, contact("E", ContactRole::stakeholder)};
        const Client empty = Client::create("Empty");
        db.clients = {abc, noPrimary, empty};

        // With nothing selected before, or with an id that the client does not have, the choice
        // falls to B, the first primary contact.
        QCOMPARE(ProjectContacts::afterClientChange(db, abc.id, std::nullopt), std::optional(b.id));
        QCOMPARE(ProjectContacts::afterClientChange(db, abc.id, QUuid::createUuid()), std::optional(b.id));
        // A previous choice that belongs to the client is kept, even though B would be the
        // default.
        QCOMPARE(ProjectContacts::afterClientChange(db, abc.id, c.id), std::optional(c.id));
        // B belongs to another client and this one has no primary contact, so its first contact,
        // D, is chosen.
        QCOMPARE(ProjectContacts::afterClientChange(db, noPrimary.id, b.id), std::optional(d.id));
        // No selection is left when the client has no contacts, when there is no client, or when
        // the client id is unknown.
        QCOMPARE(ProjectContacts::afterClientChange(db, empty.id, b.id), std::nullopt);
        QCOMPARE(ProjectContacts::afterClientChange(db, std::nullopt, b.id), std::nullopt);
        QCOMPARE(ProjectContacts::afterClientChange(db, QUuid::createUuid(), b.id), std::nullopt);
        QCOMPARE(ProjectContacts::of(db, abc.id).size(), 3);
        // An unknown client gives an empty list, so callers can loop over the result without
        // checking the id first.
        QVERIFY(ProjectContacts::of(db, QUuid::createUuid()).isEmpty());
    }

    void emailLinks_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected"); // empty: no link
        QTest::newRow("plain") << "ann@example.com"
                               << "mailto:ann@example.com";
        // Outer spaces are trimmed, whereas a space inside the address, as in a row below, gives
        // no link at all.
        QTest::newRow("spaces around") << "  ann@example.com "
                                       << "mailto:ann@example.com";
        // In a mailto link a question mark starts the header fields, so this address would add a
        // bcc if it were put in unchanged. It has to give no link, not a shortened one.
        QTest::newRow("extra header") << "ann@example.com?bcc=eve@evil.test"
                                      << "";
        // A comma separates recipients in a mailto link, so one contact's address must not contain
        // it.
        QTest::newRow("second recipient") << "ann@example.com,eve@evil.test"
                                          << "";
        QTest::newRow("no at") << "ann.example.com"
                               << "";
        QTest::newRow("space inside") << "ann @example.com"
                                      << "";
        QTest::newRow("scheme smuggled") << "javascript:alert(1)@x"
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void emailLinks() {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        const auto url = ProjectContacts::emailUrl(address);
        // A missing link becomes an empty string, so both outcomes fit the one expected column.
        QCOMPARE(url ? url->toString() : QString(), expected);
    }
};

TAMREL_TEST(ProjectContactsTest)

} // namespace ProjectContactsTestFile
#include "ProjectContactsTest.moc"
