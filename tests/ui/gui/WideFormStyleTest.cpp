/*
 * Checks the layout of the wide form: dividers and card of a section, the place of its footer, the
 * fixed label column, and the lookup that tells whether a widget sits in such a form. The layout
 * tests add rows to a section, give the form a size and wait until it is exposed before they
 * measure, since positions and visibility mean little earlier.
 */
#include "TestSupport.h"

#include "ui/gui/FormField.h"
#include "ui/gui/FormRowStyle.h"
#include "ui/gui/FormSection.h"
#include "ui/gui/LeadingFooter.h"
#include "ui/gui/WideFormStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace WideFormStyleTestFile {

class WideFormStyleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dividersBetweenRows_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("dividers");
        QTest::addColumn<bool>("card");
        // Dividers stand only between rows, so three rows give two and a single row none. With no
        // rows the card itself is hidden, and no empty frame is left.
        QTest::newRow("no rows, no card") << 0 << 0 << false;
        QTest::newRow("one row") << 1 << 0 << true;
        QTest::newRow("three rows") << 3 << 2 << true;
    }
    void dividersBetweenRows() {
        QFETCH(int, rows);
        QFETCH(int, dividers);
        QFETCH(bool, card);
        WideFormStyle form;
        FormSection* section = form.addSection(QStringLiteral("Details"));
        for (int i = 0; i < rows; ++i)
            section->addRow(QStringLiteral("Row %1").arg(i), new QLineEdit);
        form.resize(600, 400);
        form.show();
        VERIFY_EXPOSED(&form);
        QCOMPARE(section->rowCount(), rows);
        QCOMPARE(section->dividerCount(), dividers);
        QCOMPARE(section->card()->isVisible(), card);
    }

    void sectionWithoutHeaderStartsWithItsCard() {
        WideFormStyle form;
        FormSection* section = form.addSection();
        section->addRow(QStringLiteral("Name"), new QLineEdit);
        section->setFooter(QStringLiteral("Shown on invoices."));
        form.resize(600, 400);
        form.show();
        VERIFY_EXPOSED(&form);
        // Positions are relative to the section, so 0 means no space is kept for the missing
        // header.
        QCOMPARE(section->card()->y(), 0);
        QVERIFY(qobject_cast<LeadingFooter*>(section->footer()));
        // bottom() is the card's last pixel row, so a footer starting beyond it does not overlap
        // the card.
        QVERIFY(section->footer()->y() > section->card()->geometry().bottom());
        // Footers run the full width, never centred.
        QCOMPARE(section->footer()->x(), 0);
        QCOMPARE(section->footer()->width(), section->width());
    }

    // Every row's content starts at the same place; a long label wraps inside its column.
    void labelColumnIsFixed() {
        WideFormStyle form;
        FormSection* section = form.addSection(QStringLiteral("Business"));
        FormField* shortRow = section->addRow(QStringLiteral("Name"), new QLineEdit);
        FormField* longRow = section->addRow(
            QStringLiteral("A label far longer than the column is wide, which has to wrap"), new QLineEdit);
        form.resize(700, 400);
        form.show();
        VERIFY_EXPOSED(&form);
        QCOMPARE(shortRow->label()->width(), FormRowStyle::labelWidth);
        QCOMPARE(longRow->label()->width(), FormRowStyle::labelWidth);
        // The field starts after the label column and one gap, whatever the label's length.
        QCOMPARE(shortRow->field()->x(), FormRowStyle::labelWidth + FormRowStyle::spacing);
        QCOMPARE(longRow->field()->x(), shortRow->field()->x());
        // At equal widths, only wrapping onto more lines makes the long label taller.
        QVERIFY(longRow->label()->height() > shortRow->label()->height());
        QCOMPARE(shortRow->label()->textFormat(), Qt::PlainText);
    }

    // The form is never shown here: the answer must come from where the widget sits, and a line
    // edit with no parent is in no form.
    void inAppFormOnlyInsideAForm() {
        WideFormStyle form;
        auto* inside = new QLineEdit;
        form.addSection()->addRow(QStringLiteral("Inside"), inside);
        QLineEdit outside;
        QVERIFY(WideFormStyle::inAppForm(inside));
        QVERIFY(!WideFormStyle::inAppForm(&outside));
    }
};

TAMREL_TEST(WideFormStyleTest)

} // namespace WideFormStyleTestFile
#include "WideFormStyleTest.moc"
