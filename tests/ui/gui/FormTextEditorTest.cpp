/*
 * Checks that a multi-line form field tells text typed by a person apart from text set by the
 * program, and that it behaves like a single-line field under Tab. Signal spies count the reported
 * edits, real key events do the typing, and windows are shown first where focus, a cursor or
 * painting matters. The last test works on a picture: it scrolls a growing field, grabs it and
 * looks for the first row that holds text.
 */
#include "TestSupport.h"

#include "ui/gui/FormTextEditor.h"
#include "ui/gui/GrowingTextField.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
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
        // Text that came from the program must not be reported as an edit, or it would travel back
        // to where it came from.
        QCOMPARE(edits.count(), 0);
    }

    void typingReportsAndKeepsTheCursor() {
        FormTextEditor editor(QStringLiteral("Hello world"));
        editor.show();
        VERIFY_EXPOSED(&editor);
        QSignalSpy edits(&editor, &FormTextEditor::textEdited);
        QTextCursor cursor = editor.textCursor();
        // Position 5 lies between "Hello" and the space, so the typed comma gives "Hello, world"
        // and leaves the cursor at 6.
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
        // Adding to the layout gives the fields their parent one after another, and that order is
        // the Tab order the test relies on.
        for (QWidget* field : QList<QWidget*>{before, editor, after})
            layout->addWidget(field);
        form.show();
        VERIFY_EXPOSED(&form);
        editor->setFocus();
        TRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, QStringLiteral("Abc"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(editor->text(), QStringLiteral("Abc"));
        QVERIFY(after->hasFocus());
        editor->setFocus();
        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier still set, not as Key_Tab.
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(editor->text(), QStringLiteral("Abc"));
        QVERIFY(before->hasFocus());
    }

    void keepsAlignmentAcrossOutsideChanges() {
        FormTextEditor editor(QStringLiteral("a"), Qt::AlignRight);
        editor.setText(QStringLiteral("b"));
        // Read from the document's default option, which holds for the whole document and not just
        // one paragraph.
        QCOMPARE(editor.document()->defaultTextOption().alignment(), Qt::AlignRight);
    }

    // A growing field's text keeps its margin from the top border whether or not it has scrolled.
    void growingTextKeepsItsTopMargin_data() {
        QTest::addColumn<int>("scrolledLines");
        QTest::newRow("at the top") << 0;
        QTest::newRow("one line down") << 1;
        QTest::newRow("at the end") << 3;
    }
    void growingTextKeepsItsTopMargin() {
        QFETCH(int, scrolledLines);
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* notes = new GrowingTextField(1, 3);
        notes->setText(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix"));
        column->addWidget(notes);
        host.resize(300, 120);
        host.show();
        VERIFY_EXPOSED(&host);
        // A scroll bar limits the value to its own range.
        notes->verticalScrollBar()->setValue(scrolledLines);
        QApplication::processEvents();
        const QImage shot = notes->grab().toImage();
        const QColor paper = notes->palette().color(QPalette::Base);
        // The first row of pixels, below the border, where text is drawn.
        int firstInk = -1;
        // Starts inside the frame so the border is not taken for text, and scans only the left
        // half, which keeps a scroll bar on the right out of it. The break leaves the inner loop
        // only; the test on firstInk ends the outer one.
        for (int y = notes->frameWidth(); y < shot.height() && firstInk < 0; ++y)
            for (int x = notes->frameWidth() + 1; x < shot.width() / 2; ++x)
                if (std::abs(shot.pixelColor(x, y).lightness() - paper.lightness()) > 80) {
                    firstInk = y;
                    break;
                }
        QVERIFY(firstInk >= 0);
        // With a frame of 1 pixel, text starting in row 5 passes (5 - 1 = 4) and in row 4 fails.
        QVERIFY2(firstInk - notes->frameWidth() >= 4, qPrintable(QString::number(firstInk)));
    }
};

TAMREL_TEST(FormTextEditorTest)

} // namespace FormTextEditorTestFile
#include "FormTextEditorTest.moc"
