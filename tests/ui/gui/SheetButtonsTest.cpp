/*
 * Checks a SheetButtons row in a real dialog: the order it reads in, its default button, what keys
 * press, and how Cancel closes the sheet. The tests build the row on a CountingSheet, whose
 * counter tells one rejection from two. The order and key tests show the sheet and wait for it
 * first, because geometry and focus are only settled then. The key test is a table run once per
 * row, with the buttons' clicks gathered in one list.
 */
#include "TestSupport.h"

#include "ui/gui/SheetButtons.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

namespace SheetButtonsTestFile {

// A sheet that counts how it was closed, as ExpenseSheet cleans up in its own reject().
class CountingSheet : public QDialog {
public:
    // A count rather than a flag, so that Cancel rejecting twice shows as 2.
    int rejects = 0;
    // reject() is virtual in QDialog, so Escape, which QDialog turns into reject(), is counted
    // here as well as Cancel.
    void reject() override {
        ++rejects;
        // Hiding the sheet and setting its result are left to the base class.
        QDialog::reject();
    }
};

class SheetButtonsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theRowReadsLeadingCancelConfirm() {
        CountingSheet sheet;
        auto* column = new QVBoxLayout(&sheet);
        auto* buttons = new SheetButtons(&sheet, QStringLiteral("Save"));
        column->addWidget(buttons);
        QPushButton* remove = buttons->addLeading(QStringLiteral("Delete"));
        QPushButton* other = buttons->addLeading(QStringLiteral("Other"));
        // Wide enough for the gap of more than 100 pixels checked below.
        sheet.resize(500, 120);
        sheet.show();
        VERIFY_EXPOSED(&sheet);

        QCOMPARE(buttons->confirmButton()->text(), QStringLiteral("Save"));
        QCOMPARE(buttons->cancelButton()->text(), QStringLiteral("Cancel"));
        // Left edges gathered in the order the row should read, so a sorted list means the buttons
        // stand in that order.
        QList<int> lefts;
        for (QPushButton* button : {remove, other, buttons->cancelButton(), buttons->confirmButton()})
            lefts << button->geometry().left();
        QVERIFY(std::is_sorted(lefts.begin(), lefts.end()));
        // lefts[2] is Cancel, the first button of the right-hand group, and Other is the last of
        // the left-hand one.
        QVERIFY(lefts[2] - other->geometry().right() > 100); // the space is between the two ends

        QVERIFY(buttons->confirmButton()->isDefault());
        for (QPushButton* button : {remove, other, buttons->cancelButton()})
            QVERIFY(!button->isDefault());
        // Tab follows the row as it reads.
        QCOMPARE(remove->nextInFocusChain(), other);
        QCOMPARE(other->nextInFocusChain(), buttons->cancelButton());
        QCOMPARE(buttons->cancelButton()->nextInFocusChain(), buttons->confirmButton());
    }

    // Return presses the button that has the keyboard, and the default from a field; Space
    // presses the focused button too, and Escape cancels from anywhere.
    void keysPressTheFocusedButton_data() {
        // Names from the widgets table below; the last one has the keyboard when the key is sent.
        QTest::addColumn<QStringList>("focused"); // in this order
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("allowed"); // the sheet allows its confirm button
        // The text of the one button clicked; empty when none is.
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("Return in a field")
            << QStringList{"field"} << int(Qt::Key_Return) << true << "Save" << false;
        QTest::newRow("Return on a leading button")
            << QStringList{"Delete"} << int(Qt::Key_Return) << true << "Delete" << false;
        QTest::newRow("Enter on a leading button")
            << QStringList{"Delete"} << int(Qt::Key_Enter) << true << "Delete" << false;
        // Cancel counts twice over: as a click on the button and as a rejection of the sheet.
        QTest::newRow("Return on Cancel")
            << QStringList{"Cancel"} << int(Qt::Key_Return) << true << "Cancel" << true;
        QTest::newRow("Return on the default")
            << QStringList{"Save"} << int(Qt::Key_Return) << true << "Save" << false;
        // In a QDialog a focused button can become the default for as long as it has the focus.
        // This row checks that Save is the default again once the field takes over.
        QTest::newRow("Return in a field after Cancel had the keyboard")
            << QStringList{"Cancel", "field"} << int(Qt::Key_Return) << true << "Save" << false;
        // With Save not allowed, Return does nothing at all: it doesn't fall back on Delete, which
        // had the keyboard just before.
        QTest::newRow("Return in a field while the default can't be done")
            << QStringList{"Delete", "field"} << int(Qt::Key_Return) << false << "" << false;
        QTest::newRow("Space on a leading button")
            << QStringList{"Delete"} << int(Qt::Key_Space) << true << "Delete" << false;
        // The sheet is rejected without a click on Cancel, so pressed is empty while rejected is
        // true.
        QTest::newRow("Escape on a leading button")
            << QStringList{"Delete"} << int(Qt::Key_Escape) << true << "" << true;
    }
    void keysPressTheFocusedButton() {
        QFETCH(QStringList, focused);
        QFETCH(int, key);
        QFETCH(bool, allowed);
        QFETCH(QString, pressed);
        QFETCH(bool, rejected);
        CountingSheet sheet;
        auto* column = new QVBoxLayout(&sheet);
        auto* field = new QLineEdit(&sheet);
        column->addWidget(field);
        auto* buttons = new SheetButtons(&sheet, QStringLiteral("Save"));
        column->addWidget(buttons);
        QPushButton* remove = buttons->addLeading(QStringLiteral("Delete"));
        SheetButtons::allow(buttons->confirmButton(), allowed);
        QStringList presses;
        // One list for all three buttons shows a wrong button and a double press alike, since it
        // is compared whole.
        for (QPushButton* button : {remove, buttons->cancelButton(), buttons->confirmButton()})
            connect(button, &QPushButton::clicked, &sheet, [&presses, button] { presses << button->text(); });
        sheet.show();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        const QHash<QString, QWidget*> widgets{{"field", field},
                                               {"Delete", remove},
                                               {"Cancel", buttons->cancelButton()},
                                               {"Save", buttons->confirmButton()}};
        for (const QString& name : focused) {
            widgets[name]->setFocus(Qt::TabFocusReason);
            // Each focus must have landed before the next is asked for, or the rows that depend on
            // the earlier holder would test nothing.
            QTRY_VERIFY(widgets[name]->hasFocus());
        }
        // Key_Enter is the keypad's key in Qt and comes with the keypad modifier; Key_Return comes
        // without.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(presses, pressed.isEmpty() ? QStringList() : QStringList{pressed});
        QCOMPARE(sheet.rejects, rejected ? 1 : 0);
    }

    void cancelRejectsTheSheetOnce() {
        CountingSheet sheet;
        auto* buttons = new SheetButtons(&sheet, QStringLiteral("Add"));
        // open() shows the sheet as modal but returns at once, where exec() would hold the test
        // here.
        sheet.open();
        buttons->cancelButton()->click();
        QCOMPARE(sheet.rejects, 1);
        QCOMPARE(sheet.result(), int(QDialog::Rejected));
        QVERIFY(!sheet.isVisible());
        buttons->confirmButton()->click(); // confirming is the sheet's own
        QCOMPARE(sheet.rejects, 1);
    }
};

TAMREL_TEST(SheetButtonsTest)

} // namespace SheetButtonsTestFile
#include "SheetButtonsTest.moc"
