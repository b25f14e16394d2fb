/*
 * Checks that the picker shows one segment for each look and reports a look only when the user
 * picks a different one. Clicks go through the segments, and a signal spy counts what is reported.
 */
#include "TestSupport.h"

#include "documents/gui/TemplatePicker.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

namespace TemplatePickerTestFile {

class TemplatePickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void segmentsNameTheLooks() {
        TemplatePicker picker(InvoiceTemplate::minimal);
        QStringList titles;
        for (QAbstractButton* segment : picker.segments())
            titles << segment->text();
        QCOMPARE(titles, (QStringList{"Classic", "Modern", "Minimal", "Bold"}));
        QVERIFY(picker.segments()[2]->isChecked());

        QSignalSpy chosen(&picker, &TemplatePicker::templateChosen);
        picker.segments()[3]->click();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().value<InvoiceTemplate>(), InvoiceTemplate::bold);
        // The look shown again is no new choice: no edit, no empty undo step.
        picker.segments()[3]->click();
        QCOMPARE(chosen.size(), 1);
        QVERIFY(picker.segments()[3]->isChecked());
        // Set from code, the picker moves its mark but reports nothing, so a look read from the
        // document is not written back as an edit. Bold is then a new choice again, and the next
        // click counts.
        picker.setTemplate(InvoiceTemplate::modern);
        QVERIFY(picker.segments()[1]->isChecked());
        QCOMPARE(chosen.size(), 1);
        picker.segments()[3]->click();
        QCOMPARE(chosen.size(), 2);
    }
};

TAMREL_TEST(TemplatePickerTest)

} // namespace TemplatePickerTestFile
#include "TemplatePickerTest.moc"
