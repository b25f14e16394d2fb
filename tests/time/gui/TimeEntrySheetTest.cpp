/*
 * Drives the hours field of the time entry sheet with real key presses and watches its text
 * colour, its accessible description and the confirm button. Each row types one text, checks
 * whether it is marked as unreadable, then types a good value over it and expects the mark to be
 * gone.
 */
#include "StoreTesting.h"
#include "TestSupport.h"

#include "store/core/Store.h"
#include "time/gui/TimeEntrySheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace TimeEntrySheetTestFile {

class TimeEntrySheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Hours that can't be read are marked in the field as every number field marks them, and
    // put right the field looks as the others again.
    void unreadableHoursAreMarked_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("marked");
        QTest::newRow("letters after") << QStringLiteral("12abc") << true;
        QTest::newRow("letters only") << QStringLiteral("abc") << true;
        QTest::newRow("letters in the minutes") << QStringLiteral("1:3x") << true;
        QTest::newRow("decimal point") << QStringLiteral("1.5") << false;
        QTest::newRow("decimal comma") << QStringLiteral("1,5") << false;
        QTest::newRow("hours and minutes") << QStringLiteral("1:30") << false;
        // Zero and an empty field are not marked. The test makes no claim about the confirm button
        // for them.
        QTest::newRow("zero") << QStringLiteral("0") << false;
        QTest::newRow("emptied") << QString() << false;
    }
    void unreadableHoursAreMarked() {
        QFETCH(QString, typed);
        QFETCH(bool, marked);
        FreshDataDir dir;
        Store store{dir.options()};
        const Project project = Project::create(QStringLiteral("Site"));
        store.update([&](Database& db) { db.projects.append(project); });
        // The project is set from the start, so a missing project can't be what disables the
        // confirm button.
        TimeEntrySheet sheet(store, TimeEntryDraft::forNew(store.db(), project.id));
        sheet.show();
        VERIFY_EXPOSED(&sheet);
        QLineEdit* hours = sheet.hoursField();
        // The note field supplies the normal colour, so the test holds under whatever palette is
        // in use.
        const QColor normal = sheet.noteField()->palette().color(QPalette::Text);
        QCOMPARE(hours->palette().color(QPalette::Text), normal);

        hours->setFocus();
        hours->selectAll();
        // Clears the field by itself, because typing the empty text of the "emptied" row would
        // leave the old value standing.
        QTest::keyClick(hours, Qt::Key_Backspace);
        QTest::keyClicks(hours, typed);
        QCOMPARE(hours->palette().color(QPalette::Text) != normal, marked);
        QCOMPARE(hours->accessibleDescription() == QStringLiteral("Not a number"), marked);
        if (marked)
            QVERIFY(!sheet.confirmButton()->isEnabled());

        hours->selectAll();
        QTest::keyClicks(hours, QStringLiteral("2"));
        QCOMPARE(hours->palette().color(QPalette::Text), normal);
        QVERIFY(hours->accessibleDescription().isEmpty());
        QVERIFY(sheet.confirmButton()->isEnabled());
    }
};

TAMREL_TEST(TimeEntrySheetTest)

} // namespace TimeEntrySheetTestFile
#include "TimeEntrySheetTest.moc"
