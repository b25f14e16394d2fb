/*
 * Runs VaultTest::run over a sample studio with a fake keyring and checks three things: the lines
 * it reports, the bool it returns and what it leaves in the store and the keyring. A VaultRun
 * holds the keyring with the vault and the legacy passwords that use it, and collects the reported
 * lines. Each test builds a SampleStudio, passes its temporary folder on through testEnvironment,
 * calls run and then reads the results. The cases are a full pass, a refusal before anything is
 * touched, a label that can't be read and a keyring that takes no writes.
 */
#include "SelfTestRuns.h"
#include "StoreTesting.h"

#include "FakeKeyring.h"
#include "diagnostics/core/DiagnosticLines.h"
#include "diagnostics/core/VaultTest.h"
#include "model/core/Database.h"
#include "security/core/LegacyPasswords.h"
#include "security/core/LoginVault.h"

#include <QTest>

namespace VaultSelfTestTestFile {

// A keyring that finds items but gives no label back.
struct LabellessKeyring : FakeKeyring {
    std::optional<QString> label(const QString&, const QString&) override { return std::nullopt; }
};

// The keyring comes first because vault and legacy are constructed with its address: members are
// built in the order declared and destroyed in reverse, so it outlives both. The template
// parameter lets a test swap in a keyring that misbehaves.
template <typename Ring = FakeKeyring> struct VaultRun {
    Ring keyring;
    LoginVault vault{QStringLiteral(".client"), QStringLiteral("Tamrel Studio – "),
                     QStringLiteral("Unnamed client"), &keyring};
    LegacyPasswords legacy{&keyring};
    QStringList lines;
    // What VaultTest::run returned: false for a refusal, true for a run that got going, even one
    // that stopped at an error.
    bool ended = false;

    // Lines are appended and not cleared first, so a second run on the same object would add to
    // the first one's lines.
    void run(Store& store, const QProcessEnvironment& environment) {
        ended = VaultTest::run(
            store, [this](const QString& line) { lines.append(line); }, environment, keyring, vault, legacy);
    }
};

QProcessEnvironment testEnvironment(const QString& dataFolder) {
    // Starts empty instead of copying the system environment, so variables set on the developer's
    // machine can't change the result.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("BRINDLEPAD_KEYCHAIN_SERVICE"), QString());
    environment.insert(QStringLiteral("BRINDLEPAD_DATA_DIR"), dataFolder);
    return environment;
}

class VaultSelfTestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void passesOnTheSampleStudioAndLeavesNoItem() {
        SampleStudio studio;
        VaultRun<> run;
        run.run(studio.store, testEnvironment(studio.dir.path()));
        QCOMPARE(run.lines.size(), 7);
        QCOMPARE(SelfTestRuns::differences(SelfTestRuns::expected(QStringLiteral("vault")),
                                           SelfTestRuns::named(run.lines, QStringLiteral("VAULT: "))),
                 QStringList());
        QVERIFY(run.ended);
        QVERIFY2(run.keyring.items().isEmpty(), "the test's items and the key are removed");
        // The workspace keeps no password text: the older field is cleared by the move.
        for (const Credential& login : *studio.store.db().clients.at(0).credentials)
            QVERIFY(!login.encryptedPassword);
    }

    // Every row spoils one precondition and leaves the other two in order, so the expected line
    // can come only from that check.
    void refusals_data() {
        QTest::addColumn<bool>("service");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("clients");
        QTest::addColumn<QString>("line");
        QTest::newRow("no test service") << false << true << 3 << "VAULT: refusing without test service";
        QTest::newRow("no test data folder")
            << true << false << 3 << "VAULT: refusing without test data folder";
        QTest::newRow("one client") << true << true << 1 << "VAULT: need 2 clients";
    }
    void refusals() {
        QFETCH(bool, service);
        QFETCH(bool, folder);
        QFETCH(int, clients);
        QFETCH(QString, line);
        SampleStudio studio;
        // Only removes clients, from the end: a row with 1 leaves the first client, one short of
        // the two the test needs.
        studio.store.update([&](Database& db) {
            while (db.clients.size() > clients)
                db.clients.removeLast();
        });
        // Copied after the clients are trimmed, so the comparison below sees only what the run
        // itself changed.
        const Database before = studio.store.db();
        QProcessEnvironment environment = testEnvironment(studio.dir.path());
        if (!service)
            environment.remove(QStringLiteral("BRINDLEPAD_KEYCHAIN_SERVICE"));
        if (!folder)
            environment.insert(QStringLiteral("BRINDLEPAD_DATA_DIR"), QString());
        VaultRun<> run;
        run.run(studio.store, environment);
        // Comparing the whole list also proves that nothing is reported after the refusal.
        QCOMPARE(run.lines, QStringList{line});
        QVERIFY(!run.ended);
        QVERIFY(studio.store.db() == before);
        QVERIFY(run.keyring.items().isEmpty());
    }

    // A label that isn't found is a failed finding: the line says so, and the list names it.
    void aMissingLabelFails() {
        SampleStudio studio;
        VaultRun<LabellessKeyring> run;
        run.run(studio.store, testEnvironment(studio.dir.path()));
        QCOMPARE(run.lines.filter(QStringLiteral("VAULT: label = ")),
                 (QStringList{"VAULT: label = missing", "VAULT: label = missing"}));
        QVERIFY(DiagnosticLines::isFailure(run.lines.at(4)));
        // A line that differs is listed twice, once as missing and once as unexpected, so two
        // wrong labels make four entries.
        QCOMPARE(SelfTestRuns::differences(SelfTestRuns::expected(QStringLiteral("vault")),
                                           SelfTestRuns::named(run.lines, QStringLiteral("VAULT: "))),
                 (QStringList{"missing line 5: \"label = Tamrel Studio – Emberlay Coffee Roasters\"",
                              "missing line 6: \"label = Tamrel Studio – Petalwick Flowers\"",
                              "unexpected line 5: \"label = missing\"",
                              "unexpected line 6: \"label = missing\""}));
    }

    void aRefusingKeyringIsAnErrorAndCleansUp() {
        SampleStudio studio;
        VaultRun<> run;
        // Set before the run, so that the first item the test tries to store is already refused.
        run.keyring.setRefuseWrites(true);
        run.run(studio.store, testEnvironment(studio.dir.path()));
        QCOMPARE(run.lines.size(), 1);
        QVERIFY2(run.lines.first().startsWith(QLatin1String("VAULT: error ")), qPrintable(run.lines.first()));
        // An error still counts as ended, unlike the refusals above, which return false.
        QVERIFY(run.ended);
    }
};

TAMREL_TEST(VaultSelfTestTest)

} // namespace VaultSelfTestTestFile
#include "VaultSelfTestTest.moc"
