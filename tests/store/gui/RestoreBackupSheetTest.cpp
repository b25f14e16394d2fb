/*
 * Tests the sheet that lists the automatic backups and restores one of them. Each test fills the
 * store's backup folder with files of its own before it makes the sheet, then reads the rows
 * through the sheet's model. The sheet leaves the restore itself to a callback, so no test
 * replaces the store's data; the callback's result decides what the sheet reports next. The script
 * that answers the alerts must exist before the restore button is clicked, and its noted texts are
 * compared once the click returns.
 */
#include "AlertScript.h"
#include "Shots.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "model/core/Json.h"
#include "store/core/AutoBackupListModel.h"
#include "store/core/Store.h"
#include "store/gui/AutoBackupRowDelegate.h"
#include "store/gui/RestoreBackupSheet.h"
#include "ui/gui/ContentUnavailableView.h"
#include "ui/gui/FitLabel.h"
#include "ui/gui/RowListView.h"

#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace RestoreBackupSheetTestFile {

// A data folder whose "Backups" holds only the given copies (the store's own first copy removed).
void writeCopies(const Store& store, const QList<QPair<QString, QByteArray>>& copies) {
    QDir backups(AutoBackup::makeFolder(store.folder()));
    for (const QString& name : backups.entryList(QDir::Files))
        backups.remove(name);
    for (const auto& [day, json] : copies) {
        // The day goes into the name as given, so a word such as notes makes a file whose name
        // holds no date.
        QFile file(backups.filePath(AutoBackup::autoBackupPrefix() + day + QStringLiteral(".json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
}
QByteArray workspace(int clients, int invoices) {
    // The records carry only what a test counts: workspace(1, 3) reads back as 1 client, 0
    // projects, 0 quotes and 3 invoices.
    Database db;
    for (int i = 0; i < clients; ++i)
        db.clients << Client::create(QStringLiteral("Client %1").arg(i));
    for (int i = 0; i < invoices; ++i)
        db.invoices << Invoice::create();
    return Json::encode(db);
}
// Presses and releases the mouse on the "Restore…" of the backup's row, as the user does.
void clickRestore(RestoreBackupSheet& sheet, const AutoBackup& backup) {
    QAbstractItemModel* rows = sheet.list()->model();
    // The row is looked up by the backup's file, so the caller needn't know its position. The
    // search stops at the first exact match; with none, the size check returns before found[0] is
    // read.
    const QModelIndexList found =
        rows->match(rows->index(0, 0), AutoBackupListModel::UrlRole, backup.url, 1, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const RowAction restore = sheet.list()->action(found[0], AutoBackupRowDelegate::restore);
    QCOMPARE(restore.text, QStringLiteral("Restore\u2026"));
    QTest::mouseClick(sheet.list()->viewport(), Qt::LeftButton, {}, restore.rect.center());
}

class RestoreBackupSheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void listsTheReadableCopiesNewestFirst() {
        FreshDataDir dir;
        Store store{dir.options()};
        // Four files give two rows. The one named notes has no day, and the one from 3 March has a
        // number where the clients belong, so both are left out. The older readable copy is
        // written first, so the order must come from the days and not from the order of writing.
        writeCopies(store, {{QStringLiteral("2026-03-02"), workspace(2, 0)},
                            {QStringLiteral("2026-03-04"), workspace(1, 3)},
                            {QStringLiteral("notes"), workspace(1, 1)},
                            {QStringLiteral("2026-03-03"), "{\"clients\": 5}"}});
        RestoreBackupSheet sheet(store, [](const AutoBackup&) { return true; });
        sheet.show();
        QCOMPARE(sheet.backups().size(), 2);
        QCOMPARE(sheet.backups()[0].day.date(), QDate(2026, 3, 4));
        QCOMPARE(AutoBackupListModel::countsText(sheet.backups()[0]),
                 QStringLiteral("1 client \u00B7 0 projects \u00B7 0 quotes \u00B7 3 invoices"));
        QCOMPARE(sheet.list()->model()->rowCount(), 2);
        // Row 1 and backups()[1] must name the same file: the other tests pass an entry of
        // backups() and expect to find its row.
        QCOMPARE(sheet.list()->model()->index(1, 0).data(AutoBackupListModel::UrlRole).toString(),
                 sheet.backups()[1].url);
        QVERIFY(sheet.list()->isVisibleTo(&sheet));
        QCOMPARE(sheet.windowModality(), Qt::WindowModal);
    }

    void restoringAsksThenReports_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("cancelled") << QStringLiteral("Cancel") << true;
        QTest::newRow("restored") << QStringLiteral("Restore") << true;
        QTest::newRow("failed") << QStringLiteral("Restore") << false;
    }
    void restoringAsksThenReports() {
        QFETCH(QString, answer);
        QFETCH(bool, succeeds);
        FreshDataDir dir;
        Store store{dir.options()};
        writeCopies(store, {{QStringLiteral("2026-03-04"), workspace(1, 3)}});
        QList<AutoBackup> asked;
        // Stands in for the real restore: it notes which backup it was given and, for the failed
        // row, sets the store's error as well as returning false.
        RestoreBackupSheet sheet(store, [&](const AutoBackup& backup) {
            asked << backup;
            if (!succeeds)
                store.setLastError(QStringLiteral("Couldn't restore that backup: the disk is full"));
            return succeeds;
        });
        sheet.show();
        // On an empty list value(0) gives a default backup where [0] would be out of range; the
        // lookup in clickRestore then reports the failure.
        const AutoBackup backup = sheet.backups().value(0);
        const bool confirmed = answer == QLatin1String("Restore");
        // Only a confirmed restore that works puts up a second alert, which needs OK. After a
        // cancel or a failure one answer has to be enough, because the script leaves alerts alone
        // once its answers run out.
        AlertScript script(confirmed && succeeds ? QStringList{answer, QStringLiteral("OK")}
                                                 : QStringList{answer});
        clickRestore(sheet, backup);
        QVERIFY(script.finished());
        QCOMPARE(script.seen()[0].text, QStringLiteral("Restore the backup from 4 March 2026?"));
        QCOMPARE(script.seen()[0].info,
                 QStringLiteral(
                     "You are about to restore Tamrel Studio to the backup from 4 March 2026. Everything "
                     "will be replaced with your data as it was then: 1 client, 0 projects, 0 quotes "
                     "and 3 invoices. Your current data is kept in the Backups folder first.\n\nDo you "
                     "want to continue?"));
        QCOMPARE(script.seen()[0].buttons, QStringList({"Restore", "Cancel"}));
        QCOMPARE(asked.size(), confirmed ? 1 : 0);
        if (confirmed)
            QCOMPARE(asked[0], backup);
        const bool restored = confirmed && succeeds;
        QCOMPARE(sheet.restored().has_value(), restored);
        if (restored) {
            QCOMPARE(script.seen()[1].text, QStringLiteral("Restore complete"));
            QCOMPARE(
                script.seen()[1].info,
                QStringLiteral("Tamrel Studio has been restored to the backup from 4 March 2026. Your data "
                               "from before the restore is in the Backups folder if you need it."));
            QCOMPARE(script.seen()[1].buttons, QStringList({"OK"}));
            bool shown = false;
            // Hidden labels are found as well, so the text must match and the label be visible for
            // the loop to count it.
            for (FitLabel* label : sheet.findChildren<FitLabel*>())
                shown = shown || (label->text() == QStringLiteral("Restored the backup from 4 March 2026.") &&
                                  label->isVisibleTo(&sheet));
            QVERIFY(shown);
        }
        // The error is set by the callback alone, so it must still be there after a failure and
        // absent after a cancel.
        QCOMPARE(store.lastError().has_value(), confirmed && !succeeds);
        QVERIFY(sheet.isVisible());
    }

    // The texts write the day as the row does in the user's locale, less the weekday.
    void theTextsWriteTheDayAsTheRowsDo_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("date");
        // 25 December 2026 is a Friday. The three locales need different cuts to lose the weekday:
        // German and American have a comma after it, French only a space.
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                                << QStringLiteral("Freitag, 25. Dezember 2026")
                                << QStringLiteral("25. Dezember 2026");
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France)
                                << QStringLiteral("vendredi 25 d\u00E9cembre 2026")
                                << QStringLiteral("25 d\u00E9cembre 2026");
        QTest::newRow("American") << QLocale(QLocale::English, QLocale::UnitedStates)
                                  << QStringLiteral("Friday, December 25, 2026")
                                  << QStringLiteral("December 25, 2026");
    }
    void theTextsWriteTheDayAsTheRowsDo() {
        QFETCH(QLocale, locale);
        QFETCH(QString, row);
        QFETCH(QString, date);
        // A QLocale made without arguments is the default of that moment, so this has to come
        // before setDefault. The guard below refers to it and runs first on the way out, also
        // after a failed check.
        const QLocale before;
        QLocale::setDefault(locale);
        const auto restoreLocale = qScopeGuard([&] { QLocale::setDefault(before); });
        FreshDataDir dir;
        Store store{dir.options()};
        writeCopies(store, {{QStringLiteral("2026-12-25"), workspace(1, 3)}});
        RestoreBackupSheet sheet(store, [](const AutoBackup&) { return true; });
        sheet.show();
        QCOMPARE(sheet.list()->model()->index(0, 0).data(AutoBackupListModel::DayRole).toString(), row);

        AlertScript script({QStringLiteral("Restore"), QStringLiteral("OK")});
        clickRestore(sheet, sheet.backups().value(0));
        QVERIFY(script.finished());
        QCOMPARE(script.seen()[0].text, QStringLiteral("Restore the backup from ") + date + QLatin1Char('?'));
        QVERIFY2(script.seen()[0].info.startsWith(
                     QStringLiteral("You are about to restore Tamrel Studio to the backup from ") + date +
                     QStringLiteral(". Everything will be replaced")),
                 qPrintable(script.seen()[0].info));
        QCOMPARE(script.seen()[1].info, QStringLiteral("Tamrel Studio has been restored to the backup from ") +
                                            date +
                                            QStringLiteral(". Your data from before the restore is in the "
                                                           "Backups folder if you need it."));
        bool shown = false;
        for (FitLabel* label : sheet.findChildren<FitLabel*>())
            shown = shown || (label->text() == QStringLiteral("Restored the backup from ") + date +
                                                   QLatin1Char('.') &&
                              label->isVisibleTo(&sheet));
        QVERIFY(shown);
    }

    void buttonsStandBelowTheList_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("copies");
        // Two themes by three counts make six rows, with names such as "dark, 30 copies". The rows
        // without copies bring up the empty state.
        for (const bool dark : {false, true})
            for (const int copies : {0, 3, 30})
                QTest::addRow("%s, %d copies", dark ? "dark" : "light", copies) << dark << copies;
    }
    // At the size the sheet opens with, its buttons stand below the list (or the empty state),
    // clear of its border.
    void buttonsStandBelowTheList() {
        QFETCH(bool, dark);
        QFETCH(int, copies);
        const QString suffix = Shots::applyTheme(dark);
        FreshDataDir dir;
        Store store{dir.options()};
        QList<QPair<QString, QByteArray>> written;
        // Day 1 gives 2 March and day 30 gives 31 March, so each copy has a date, and so a file
        // name, of its own.
        for (int day = 1; day <= copies; ++day)
            written.append({QDate(2026, 3, 1).addDays(day).toString(Qt::ISODate), workspace(day, day)});
        writeCopies(store, written);
        RestoreBackupSheet sheet(store, [](const AutoBackup&) { return true; });
        sheet.show();
        // Positions are final only once the sheet is on screen, so the picture and the comparisons
        // wait for that.
        VERIFY_EXPOSED(&sheet);
        Shots::take(&sheet, QStringLiteral("restore-sheet-%1-copies").arg(copies) + suffix);
        QWidget* body =
            copies > 0 ? static_cast<QWidget*>(sheet.list()) : sheet.findChild<ContentUnavailableView*>();
        QVERIFY(body->isVisible());
        for (const QString& text : {QStringLiteral("Show Backups Folder"), QStringLiteral("Done")}) {
            QWidget* button = Shots::findText(&sheet, text);
            QVERIFY2(button, qPrintable(text));
            // bottom() is the last pixel row inside the body: one that starts at 100 and is 300
            // high ends at 399, so a button at 400 passes and one at 399 fails.
            QVERIFY2(button->geometry().top() > body->geometry().bottom(),
                     qPrintable(QStringLiteral("%1 at %2, the list ends at %3")
                                    .arg(text)
                                    .arg(button->geometry().top())
                                    .arg(body->geometry().bottom())));
        }
        Shots::applyTheme(false);
    }

    void noCopiesShowsTheEmptyState() {
        FreshDataDir dir;
        Store store{dir.options()};
        // An empty list still clears the folder, which otherwise holds the copy the store made
        // itself.
        writeCopies(store, {});
        // No callback is given, as there is no row whose button could call it.
        RestoreBackupSheet sheet(store, {});
        sheet.show();
        QVERIFY(sheet.backups().isEmpty());
        auto* empty = sheet.findChild<ContentUnavailableView*>();
        QVERIFY(empty);
        QVERIFY(empty->isVisibleTo(&sheet));
        QVERIFY(!sheet.list()->isVisibleTo(&sheet));
        QCOMPARE(empty->title(), QStringLiteral("No automatic backups yet"));
        QCOMPARE(empty->description(),
                 QStringLiteral("The first one is made the next time you open Tamrel Studio."));
    }
};

TAMREL_TEST(RestoreBackupSheetTest)

} // namespace RestoreBackupSheetTestFile
#include "RestoreBackupSheetTest.moc"
