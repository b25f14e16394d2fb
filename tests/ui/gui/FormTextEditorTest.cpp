#include "TestSupport.h"

#include "ui/gui/FormTextEditor.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

namespace FormTextEditorTestFile {

class FormTextEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outsideChangeIsShownWithoutEcho() {
        FormTextEditor editor(QStringLiteral("first"));
        QSignalSpy edits(&editor, &FormTextEditor::textEdited);
        editor.setText(QStringLiteral("after undo"));
        QCOMPARE(editor.text(), QStringLiteral("after undo"));
        QCOMPARE(edits.count(), 0);
    }

    void typingReportsAndKeepsTheCursor() {
        FormTextEditor editor(QStringLiteral("Hello world"));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QSignalSpy edits(&editor, &FormTextEditor::textEdited);
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(5);
        editor.setTextCursor(cursor);
        QTest::keyClicks(editor.viewport(), QStringLiteral(","));
        QCOMPARE(edits.last().at(0).toString(), QStringLiteral("Hello, world"));
        // The binding writes the same text back: nothing moves.
        editor.setText(edits.last().at(0).toString());
        QCOMPARE(editor.textCursor().position(), 6);
    }

    // Tab and Shift+Tab move between fields; no tab character is typed.
    void tabMovesToTheNextField() {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* before = new QLineEdit;
        auto* editor = new FormTextEditor;
        auto* after = new QLineEdit;
        for (QWidget* field : QList<QWidget*>{before, editor, after})
            layout->addWidget(field);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, QStringLiteral("Abc"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(editor->text(), QStringLiteral("Abc"));
        QVERIFY(after->hasFocus());
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(editor->text(), QStringLiteral("Abc"));
        QVERIFY(before->hasFocus());
    }

    void keepsAlignmentAcrossOutsideChanges() {
        FormTextEditor editor(QStringLiteral("a"), Qt::AlignRight);
        editor.setText(QStringLiteral("b"));
        QCOMPARE(editor.document()->defaultTextOption().alignment(), Qt::AlignRight);
    }
};

TAMREL_TEST(FormTextEditorTest)

} // namespace FormTextEditorTestFile
#include "FormTextEditorTest.moc"
