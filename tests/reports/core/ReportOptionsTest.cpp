/*
 * Checks how a project's report options are stored and read back, and how the report's file name
 * and covering e-mail are put together. The option tests write through one QSettings and read
 * through another on the same temporary file. The e-mail tests start from ReportFixture, change
 * its client, project or team, and only then ask for the message, because workspace() copies the
 * members at the moment it is called. Most tests are driven by a table in the _data method of the
 * same name.
 */
#include "ReportFixture.h"

#include "reports/core/ProjectReport.h"
#include "reports/core/ReportOptions.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace ReportOptionsTestFile {

// Options kept in an INI file of their own, read back through a second QSettings as a new run would.
struct OptionsFile {
    // Declaration order matters: path is built from dir and writer from path. Destruction runs the
    // other way, so the writer is closed before the folder is removed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("options.ini"));
    QSettings writer{path, QSettings::IniFormat};
    ReportOptions readBack(const QUuid& projectId) {
        // Writes the pending changes to disk before a second object opens the same path.
        writer.sync();
        QSettings reader(path, QSettings::IniFormat);
        return ProjectReport::savedOptions(projectId, reader);
    }
};

class ReportOptionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes the defaults that other tests here lean on: the first three sections are on, the last
    // two are off and the note is empty.
    void defaultsWhenNothingIsStored() {
        OptionsFile file;
        const ReportOptions options = file.readBack(testId(1));
        QCOMPARE(options.intro, QString());
        QVERIFY(options.timeByPerson);
        QVERIFY(options.taskHours);
        QVERIFY(options.milestones);
        QVERIFY(!options.requirements);
        QVERIFY(!options.openTasks);
    }

    // Each set differs from the defaults in its own fields, so a mix-up of the two projects, or a
    // field that is dropped, fails the comparison. The line break in the note has to survive as
    // well.
    void storedPerProjectWithTheirTypes() {
        OptionsFile file;
        ReportOptions site;
        site.intro = QStringLiteral("Thanks!\nSee you soon.");
        site.requirements = true;
        site.taskHours = false;
        ReportOptions shop;
        shop.openTasks = true;
        ProjectReport::save(site, testId(1), file.writer);
        ProjectReport::save(shop, testId(2), file.writer);
        QCOMPARE(file.readBack(testId(1)), site);
        QCOMPARE(file.readBack(testId(2)), shop);
        // The key is a fixed prefix and the project's id in upper case without braces. It is
        // spelled out here because a changed key would leave options that users have already saved
        // unread.
        QVERIFY(file.writer.contains(QStringLiteral("reportOptions.0A1B2C3D-0000-4000-8000-000000000001")));
        const QVariantMap stored =
            file.writer.value(QStringLiteral("reportOptions.0A1B2C3D-0000-4000-8000-000000000001")).toMap();
        // Three fields were changed but six are stored, so values equal to their default are
        // written too.
        QCOMPARE(stored.size(), 6);
        QCOMPARE(stored.value(QStringLiteral("taskHours")).typeId(), QMetaType::Bool);
    }

    void storedEntriesFieldByField_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("intro");
        QTest::addColumn<bool>("taskHours");
        QTest::addColumn<bool>("requirements");
        // A value that is not a map counts as nothing stored, which leaves the defaults.
        QTest::newRow("not a map") << QVariant(QStringLiteral("requirements")) << QString() << true << false;
        // A flag must be a real bool. Converting the text "false" would give false, so the
        // expected true shows that the default was used instead, without spoiling the other two
        // entries.
        QTest::newRow("taskHours as text reads true, the rest honoured")
            << QVariant(QVariantMap{
                   {"taskHours", QStringLiteral("false")}, {"requirements", true}, {"intro", "Hi"}})
            << QStringLiteral("Hi") << true << true;
        // Converting 1 would turn requirements on, yet the expected value is its default, false.
        // The genuine bool beside it is still taken.
        QTest::newRow("a note that isn't text, a number for a flag")
            << QVariant(QVariantMap{{"intro", 42}, {"requirements", 1}, {"taskHours", false}}) << QString()
            << false << false;
        QTest::newRow("missing and unknown entries")
            << QVariant(QVariantMap{{"colour", "red"}, {"requirements", true}}) << QString() << true << true;
    }
    void storedEntriesFieldByField() {
        QFETCH(QVariant, stored);
        QFETCH(QString, intro);
        QFETCH(bool, taskHours);
        QFETCH(bool, requirements);
        OptionsFile file;
        file.writer.setValue(ReportOptions::key(testId(3)), stored);
        const ReportOptions options = file.readBack(testId(3));
        QCOMPARE(options.intro, intro);
        QCOMPARE(options.taskHours, taskHours);
        QCOMPARE(options.requirements, requirements);
        // No row stores milestones, so it must keep its default of true whatever else the map
        // holds.
        QVERIFY(options.milestones);
    }

    void fileName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("a slash") << QStringLiteral("Site/Shop")
                                 << QStringLiteral("Project report – Site-Shop.pdf");
        QTest::newRow("plain") << QStringLiteral("Website 2.0")
                               << QStringLiteral("Project report – Website 2.0.pdf");
        QTest::newRow("comma and apostrophe kept")
            << QStringLiteral("Smith, Jones & O'Neil") << QStringLiteral("Project report – Smith, Jones & O'Neil.pdf");
        // The slash becomes a hyphen, giving "..-.." and then ".pdf", so the name has no separator
        // left that could lead to another folder. The dots themselves are kept.
        QTest::newRow("no other folder")
            << QStringLiteral("../..") << QStringLiteral("Project report – ..-...pdf");
    }
    void fileName() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        Project project = Project::create(name);
        QCOMPARE(ProjectReport::fileName(project), file);
    }

    void emailAddressAndGreeting_data() {
        QTest::addColumn<QStringList>("contacts"); // name, e-mail, role; three texts a contact
        QTest::addColumn<bool>("client");
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("primary with an address")
            << QStringList{"Ann Lee", "ann@acme.test", "primary", "Bob Hart", "bob@acme.test", "billing"}
            << true << QStringList{"ann@acme.test"} << QStringLiteral("Hi Ann,");
        // Address and greeting are chosen separately: an empty address moves the mail on to Bob,
        // while the greeting stays with Ann as the primary contact.
        QTest::newRow("primary without one: billing addressed, primary greeted")
            << QStringList{"Ann Lee", "", "primary", "Bob Hart", "bob@acme.test", "billing"} << true
            << QStringList{"bob@acme.test"} << QStringLiteral("Hi Ann,");
        QTest::newRow("no contacts") << QStringList() << true << QStringList() << QStringLiteral("Hi there,");
        // Acme and its contact are still in the workspace here; only the project's link to them is
        // cut, and that alone must leave the mail without an addressee.
        QTest::newRow("no client") << QStringList{"Ann Lee", "ann@acme.test", "primary"} << false
                                   << QStringList() << QStringLiteral("Hi there,");
        // The extra spaces check that the first name is the first word, not the text before the
        // first space, which would be empty.
        QTest::newRow("only a decision maker")
            << QStringList{"  Cleo  Park", "cleo@acme.test", "decisionMaker"} << true
            << QStringList{"cleo@acme.test"} << QStringLiteral("Hi Cleo,");
    }
    void emailAddressAndGreeting() {
        QFETCH(QStringList, contacts);
        QFETCH(bool, client);
        QFETCH(QStringList, to);
        QFETCH(QString, greeting);
        ReportFixture f;
        f.acme.contacts.clear();
        // Takes the flat list three texts at a time. The role must be one that fromRaw knows,
        // since its result is dereferenced without a check.
        for (qsizetype i = 0; i + 2 < contacts.size(); i += 3)
            f.acme.contacts << Contact::create(contacts[i], contacts[i + 1],
                                               *fromRaw<ContactRole>(contacts[i + 2]));
        if (!client)
            f.site.clientId.reset();
        const MailMessage mail = ProjectReport::message(f.site, f.workspace(), QStringLiteral("/tmp/r.pdf"));
        QCOMPARE(mail.to, to);
        // clientEmail() and the message must agree on whether there is anybody to write to.
        QCOMPARE(ProjectReport::clientEmail(f.site, f.workspace()).has_value(), !to.isEmpty());
        QCOMPARE(mail.body.section(u'\n', 0, 0), greeting);
        QCOMPARE(mail.attachments, QStringList{QStringLiteral("/tmp/r.pdf")});
    }

    void emailBody_data() {
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("body");
        QTest::newRow("signed by me")
            << QStringLiteral("Sam Rivers")
            << QStringLiteral("Hi Ann,\n\nPlease find attached a report for Site, showing the "
                              "time spent and the tasks we carried out.\n\nMany thanks,\n"
                              "Sam Rivers\nStudio Nine");
        QTest::newRow("no team member")
            << QString()
            << QStringLiteral("Hi Ann,\n\nPlease find attached a report for Site, showing "
                              "the time spent and the tasks we carried out.\n\nMany "
                              "thanks,\n\nStudio Nine");
    }
    void emailBody() {
        QFETCH(QString, me);
        QFETCH(QString, body);
        ReportFixture f;
        // Set on db directly, which works because workspace() leaves the team alone.
        if (!me.isEmpty())
            f.db.team = {TeamMember::create(me)};
        const MailMessage mail = ProjectReport::message(f.site, f.workspace(), QString());
        QCOMPARE(mail.subject, QStringLiteral("Project report: Site"));
        QCOMPARE(mail.body, body);
        // Both bodies have six line breaks: without a team member the name's line stays, but
        // empty.
        QCOMPARE(mail.body.count(u'\n'), 6);
    }
};

} // namespace ReportOptionsTestFile

using ReportOptionsTestFile::ReportOptionsTest;
TAMREL_TEST(ReportOptionsTest)
#include "ReportOptionsTest.moc"
