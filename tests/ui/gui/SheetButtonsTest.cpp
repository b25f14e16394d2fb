#include "TestSupport.h"

#include "ui/gui/SheetButtons.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

namespace SheetButtonsTestFile {

// A sheet that counts how it was closed, as ExpenseSheet cleans up in its own reject().
class CountingSheet : public QDialog {
public:
    int rejects = 0;
    void reject() override {
        ++rejects;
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
        sheet.resize(500, 120);
        sheet.show();
        VERIFY_EXPOSED(&sheet);

        QCOMPARE(buttons->confirmButton()->text(), QStringLiteral("Save"));
        QCOMPARE(buttons->cancelButton()->text(), QStringLiteral("Cancel"));
        QList<int> lefts;
        for (QPushButton* button : {remove, other, buttons->cancelButton(), buttons->confirmButton()})
            lefts << button->geometry().left();
        QVERIFY(std::is_sorted(lefts.begin(), lefts.end()));
        QVERIFY(lefts[2] - other->geometry().right() > 100); // the space is between the two ends

        // Only the confirm button answers Return, whichever button has the focus.
        QVERIFY(buttons->confirmButton()->isDefault());
        for (QPushButton* button : {remove, other, buttons->cancelButton()}) {
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
        // Tab follows the row as it reads.
        QCOMPARE(remove->nextInFocusChain(), other);
        QCOMPARE(other->nextInFocusChain(), buttons->cancelButton());
        QCOMPARE(buttons->cancelButton()->nextInFocusChain(), buttons->confirmButton());
    }

    void cancelRejectsTheSheetOnce() {
        CountingSheet sheet;
        auto* buttons = new SheetButtons(&sheet, QStringLiteral("Add"));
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
