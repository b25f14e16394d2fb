#include "StoreTesting.h"
#include "TestSupport.h"

#include "settings/core/SettingsEdit.h"
#include "store/core/Store.h"

#include <QSignalSpy>
#include <QTest>

namespace SettingsEditTestFile {

class SettingsEditTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A field written is one change and one undo step; it touches that field and nothing else.
    void oneFieldOneStep() {
        FreshDataDir dir;
        Store store{dir.options()};
        const auto digits = SettingsEdit::field(&Database::settings, &Settings::numberPadding);
        Database expected = store.db();
        expected.settings.numberPadding = 6;
        const ActionTrace trace = traceAction(store, [&] { QVERIFY(digits.write(store, 6)); });
        QCOMPARE(trace.changes, 1);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
        QVERIFY(store.db() == expected);
        QCOMPARE(digits.read(store.db()), qint64(6));
    }

    // Writing what is stored already writes nothing: no change signal, no undo step.
    void anUnchangedFieldWritesNothing() {
        FreshDataDir dir;
        Store store{dir.options()};
        const auto prefix = SettingsEdit::field(&Database::quoteSettings, &QuoteSettings::prefix);
        const ActionTrace trace =
            traceAction(store, [&] { QVERIFY(!prefix.write(store, QStringLiteral("Q-"))); });
        QCOMPARE(trace.changes, 0);
        QCOMPARE(trace.undoSteps, 0);
    }

    // Removing the logo is an ordinary change: undo brings it back.
    void removedLogoComesBackWithUndo() {
        FreshDataDir dir;
        Store store{dir.options()};
        const QByteArray png = QByteArrayLiteral("\x89PNG logo bytes");
        store.update([&](Database& db) { db.settings.logo = png; });
        store.checkpoint();
        const auto logo = SettingsEdit::field(&Database::settings, &Settings::logo);
        QVERIFY(logo.write(store, std::nullopt));
        QCOMPARE(store.db().settings.logo, std::optional<QByteArray>());
        store.undo();
        QCOMPARE(store.db().settings.logo, std::optional<QByteArray>(png));
    }

    // Keystrokes less than the save delay apart undo as one step.
    void aBurstOfEditsIsOneStep() {
        FreshDataDir dir;
        Store store{dir.options()};
        const auto name = SettingsEdit::field(&Database::settings, &Settings::businessName);
        const ActionTrace trace = traceAction(store, [&] {
            for (const char* typed : {"S", "St", "Stu", "Studio"})
                name.write(store, QString::fromLatin1(typed));
        });
        QCOMPARE(trace.changes, 4);
        QCOMPARE(trace.undoSteps, 1);
        QVERIFY(trace.undoneWhole);
    }
};

TAMREL_TEST(SettingsEditTest)

} // namespace SettingsEditTestFile
#include "SettingsEditTest.moc"
