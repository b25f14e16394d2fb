/*
 * Drives the editor of an invoice's lines through its widgets and checks what it shows and which
 * edits it hands on. A small document stands in for the owner of the lines: its callbacks log the
 * edits, and its list is turned into the rows that setLines takes. The editor is told nothing by
 * the list itself, so a test that changes a line must call setLines again before the rows show it.
 * Typing, clicks and drops run the other way, from the widgets through the callbacks into the log.
 */
#include "LocaleScope.h"
#include "TestSupport.h"

#include "documents/gui/DocumentLinesEditor.h"
#include "ui/gui/FormTextEditor.h"
#include "ui/gui/NumberField.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

namespace DocumentLinesEditorTestFile {

// What the editor handed on, as a test's list of lines does it.
struct Document {
    QList<InvoiceLine> lines;
    // The log in the order the callbacks ran. Tests compare it whole, so an edit too many fails
    // them just as a missing one does.
    QStringList calls;

    // The callbacks hold this document's address. It has to outlive the editor and stay where it
    // is, which is why the tests keep it in a local variable declared before the editor.
    DocumentLinesEditor::Edits edits() {
        DocumentLinesEditor::Edits edits;
        edits.line = [this](const QUuid& id, const std::function<void(InvoiceLine&)>& change) {
            // The change is applied to the stored line itself, so a test can read the new value
            // straight from the list. The call is logged even if no line has the id.
            for (InvoiceLine& line : lines)
                if (line.id == id)
                    change(line);
            calls << QStringLiteral("edit");
        };
        // Adding, removing and moving are only logged. The list stays as it was, so ids and names
        // can still be looked up after the click or the drop.
        edits.add = [this] { calls << QStringLiteral("add"); };
        edits.remove = [this](const QUuid& id) { calls << QStringLiteral("remove ") + name(id); };
        edits.move = [this](const QUuid& id, int to) {
            calls << QStringLiteral("move %1 to %2").arg(name(id)).arg(to);
        };
        return edits;
    }
    // Turns an id into the line's description to keep the log readable; an id that is not in the
    // list gives "?".
    QString name(const QUuid& id) const {
        for (const InvoiceLine& line : lines)
            if (line.id == id)
                return line.description;
        return QStringLiteral("?");
    }
    // Builds what setLines takes, with the amount already worked out as text: B has 2 at 20, so it
    // reads "£40". Only the line described as "A" is marked as not removable, which gives the
    // tests one disabled remove button.
    QList<DocumentLinesEditor::Shown> shown() const {
        QList<DocumentLinesEditor::Shown> out;
        for (const InvoiceLine& line : lines)
            out << DocumentLinesEditor::Shown{line, QStringLiteral("£%1").arg(line.quantity * line.unitPrice),
                                              line.description != u"A",
                                              QStringLiteral("Remove ") + line.description};
        return out;
    }
};

// Three lines that differ in every value but A's and B's tax rate, so a value shown in the wrong
// row is noticed. The numbers are quantity, unit price and tax rate, in the order of the three
// number fields of a row.
Document abc() {
    return Document{{InvoiceLine::create(QStringLiteral("A"), 1, 10, 20),
                     InvoiceLine::create(QStringLiteral("B"), 2, 20, 20),
                     InvoiceLine::create(QStringLiteral("C"), 3, 30, 0)},
                    {}};
}

// Gathers the label texts of a row. Empty labels are left out, so the expected lists name only
// what can be read.
QStringList texts(QWidget* row) {
    QStringList out;
    for (QLabel* label : row->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            out << label->text();
    return out;
}

// Qt Test runs the private slots as tests. A slot ending in _data runs first and fills the rows,
// and the slot without that ending then runs once for each row.
class DocumentLinesEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheLinesAndHandsOnTheEdits() {
        Document document = abc();
        DocumentLinesEditor editor(document.edits());
        // The test deletes these controls itself at its end, after the click on the add button.
        QWidget* controls = editor.makeControls();
        editor.setLines(document.shown(), QStringLiteral("£"), QStringLiteral("VAT"));
        QCOMPARE(editor.rows().size(), 3);
        QCOMPARE(editor.description(1)->toPlainText(), QStringLiteral("B"));
        QCOMPARE(editor.numberFields(1)[0]->value(), 2.0);
        QCOMPARE(editor.numberFields(1)[1]->value(), 20.0);
        QCOMPARE(editor.numberFields(2)[2]->value(), 0.0);
        // The drag handle, the remove cross, the currency sign, the tax name with a percent sign
        // added, and the amount, in that order. The last is the text from shown(), 2 × 20.
        QCOMPARE(texts(editor.rows()[1]), (QStringList{"\u2261", "\u00D7", "£", "VAT %", "£40"}));
        QVERIFY(!editor.removeButton(0)->isEnabled());
        QVERIFY(editor.removeButton(1)->isEnabled());
        QCOMPARE(editor.removeButton(1)->toolTip(), QStringLiteral("Remove B"));

        // The key goes in behind the "30" already there, so the price becomes 305 and not 5.
        QTest::keyClicks(editor.numberFields(2)[1], QStringLiteral("5"));
        QCOMPARE(document.lines[2].unitPrice, 305.0);
        QTest::keyClicks(editor.description(0), QStringLiteral("!"));
        QCOMPARE(document.lines[0].description, QStringLiteral("!A")); // typed where the cursor is
        QTest::keyClick(editor.description(0), Qt::Key_Tab);           // moves on, types nothing
        QCOMPARE(document.lines[0].description, QStringLiteral("!A"));
        editor.removeButton(1)->click();
        editor.addButton()->click();
        // Each of the two typed characters made one edit, and Tab made none. Setting the lines at
        // the start logged nothing either.
        QCOMPARE(document.calls, (QStringList{"edit", "edit", "remove B", "add"}));
        delete controls;
    }

    // New values keep the rows (and the focus and cursor in them); lines that came, went or moved
    // make them again.
    void rowsAreMadeAgainOnlyForOtherLines() {
        Document document = abc();
        DocumentLinesEditor editor(document.edits());
        editor.setLines(document.shown(), QStringLiteral("£"), QStringLiteral("VAT"));
        // A QPointer turns null when its widget is deleted, so it can tell later whether the old
        // row is really gone.
        QPointer<QWidget> first = editor.rows().first();
        // Same ids in the same order, only a new quantity. This must reach the existing row, along
        // with the new currency and tax name.
        document.lines[0].quantity = 4;
        editor.setLines(document.shown(), QStringLiteral("$"), QStringLiteral("Tax"));
        QCOMPARE(editor.rows().first(), first.data());
        QCOMPARE(editor.numberFields(0)[0]->value(), 4.0);
        QVERIFY(texts(editor.rows()[0]).contains(QStringLiteral("Tax %")));

        // Moves A to the end, so the order is now B, C, A. The ids are the same as before, so the
        // order alone has to be enough to make the rows again.
        document.lines.move(0, 2);
        editor.setLines(document.shown(), QStringLiteral("£"), QStringLiteral("VAT"));
        QCOMPARE(editor.rows().size(), 3);
        QVERIFY(!editor.rows().contains(first.data()));
        QCOMPARE(editor.description(2)->toPlainText(), QStringLiteral("A"));
        // Rows dropped with deleteLater go only when their deferred delete event is handled. No
        // event loop runs here, so the events are sent by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
    }

    // A price shows whole, with its decimals, in the user's number style: the price fields of
    // the lines take the width the longest needs, so none shows with its start scrolled away.
    void pricesShowWhole_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("shown");
        QTest::newRow("four decimals") << "en_GB" << 7.3125 << "7.3125";
        QTest::newRow("four decimals, decimal comma") << "de_DE" << 7.3125 << "7,3125";
        QTest::newRow("a large price") << "en_GB" << 1234567.8912 << "1,234,567.8912";
        QTest::newRow("a large price, decimal comma") << "de_DE" << 1234567.8912 << "1.234.567,8912";
    }
    void pricesShowWhole() {
        QFETCH(QString, locale);
        QFETCH(double, price);
        QFETCH(QString, shown);
        // Set before the editor is made, and kept until the test ends, so the fields write their
        // numbers in this locale from the start.
        const LocaleScope scope(QLocale(locale), nullptr);
        Document document = abc();
        // Only B gets the long price. A and C keep 10 and 30, so their fields can match its width
        // only if the width is shared among the rows.
        document.lines[1].unitPrice = price;
        DocumentLinesEditor editor(document.edits());
        editor.resize(600, 400);
        editor.setLines(document.shown(), QStringLiteral("£"), QStringLiteral("VAT"));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        NumberField* field = editor.numberFields(1)[1];
        QCOMPARE(field->text(), shown);
        field->grab(); // the scroll of its text is settled when it paints
        // The character at the left edge has to be the first one. If the text were wider than the
        // field and scrolled to its end, a later position would be found here.
        QCOMPARE(field->cursorPositionAt(QPoint(field->rect().left() + 1, field->height() / 2)), 0);
        QCOMPARE(editor.numberFields(0)[1]->width(), field->width());
        QCOMPARE(editor.numberFields(2)[1]->width(), field->width());
        QCOMPARE(document.calls, QStringList()); // shown, not written
    }

    // A description shows whole: its box grows with the text, for new lines and wrapped ones,
    // and shrinks again.
    void descriptionGrowsWithItsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines"); // at least
        QTest::newRow("one line") << "Design" << 1;
        QTest::newRow("four lines") << "Brand workshop\nLogo concepts\nFinal files\nPrinted guidelines" << 4;
        QTest::newRow("one long paragraph")
            << "Three rounds of logo concepts with a written rationale for each, the chosen mark drawn in "
               "colour and in black and white, and final files for print and screen in every size asked for"
            << 3;
    }
    void descriptionGrowsWithItsText() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        // Opened on a line that has the text already, as a document page does; then typed over.
        Document document{{InvoiceLine::create(text, 1, 10, 20)}, {}};
        DocumentLinesEditor editor(document.edits());
        editor.setLines(document.shown(), QStringLiteral("£"), QStringLiteral("VAT"));
        // Narrow enough that the long paragraph has to wrap into three lines or more.
        editor.resize(440, 500);
        editor.show();
        VERIFY_EXPOSED(&editor);
        FormTextEditor* box = editor.description(0);
        QVERIFY2(box->height() >= lines * box->fontMetrics().height(),
                 qPrintable(QStringLiteral("%1 px for %2 lines").arg(box->height()).arg(lines)));
        // The last line stands whole inside the box, nothing scrolled out of view.
        QTextCursor end(box->document());
        // cursorRect counts from the top of the viewport, so a cursor at the end of the text whose
        // bottom is above the viewport's height means the last line is in view.
        end.movePosition(QTextCursor::End);
        QVERIFY2(box->cursorRect(end).bottom() < box->viewport()->height(),
                 qPrintable(QStringLiteral("last line ends at %1 of %2")
                                .arg(box->cursorRect(end).bottom())
                                .arg(box->viewport()->height())));
        QCOMPARE(box->verticalScrollBar()->value(), 0);

        const int tall = box->height();
        // With everything selected, the first key replaces the whole text, and the box is left
        // with one short line.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("Design"));
        // Not strictly smaller, because the row "one line" starts with the same short text and has
        // nothing to shrink.
        QVERIFY(box->height() <= tall);
        // The real check of the shrinking: less than two lines of text with 12 pixels to spare, so
        // a box that kept its four lines fails.
        QVERIFY(box->height() < 2 * box->fontMetrics().height() + 12);
    }

    void aDropMovesTheLine_data() {
        QTest::addColumn<int>("over");
        QTest::addColumn<bool>("lowerHalf");
        QTest::addColumn<QString>("call");
        // The number handed on is the gap the line is dropped into, counted with the dragged line
        // still in its place. The upper half of row 0 is gap 0, the lower half of row 1 is gap 2,
        // and the lower half of the last row is gap 3, one past the last index.
        QTest::newRow("over the first line's top") << 0 << false << "move C to 0";
        QTest::newRow("over the second line's bottom") << 1 << true << "move C to 2";
        QTest::newRow("below the last line") << 2 << true << "move C to 3";
    }
    void aDropMovesTheLine() {
        QFETCH(int, over);
        QFETCH(bool, lowerHalf);
        QFETCH(QString, call);
        Document document = abc();
        DocumentLinesEditor editor(document.edits());
        editor.setLines(document.shown(), QStringLiteral("£"), QStringLiteral("VAT"));
        editor.resize(600, 400);
        editor.show();
        VERIFY_EXPOSED(&editor);
        // Read only after the window is exposed, since the rows have their final places only once
        // the layout has run.
        const QRect row = editor.rows()[over]->geometry();
        // Two pixels inside the row's edge, clearly in the half that is meant.
        const QPoint at(10, lowerHalf ? row.bottom() - 2 : row.top() + 2);
        QMimeData data;
        // A drag carries nothing but the line's id, under the editor's own type. The dragged line
        // is C in all the rows of this test.
        data.setData(DocumentLinesEditor::mimeType(), document.lines[2].id.toByteArray());
        // The events are made and sent by hand, as a real drag would need the mouse. They come in
        // the order of a drag: the enter has to be accepted before a drop makes sense.
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&editor, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&editor, &drop);
        QCOMPARE(document.calls, QStringList{call});

        // Anything else dropped is not taken.
        QMimeData text;
        // Plain text that happens to be a line's description must not be taken for a line: the
        // type decides, not the content.
        text.setText(QStringLiteral("A"));
        QDragEnterEvent other(at, Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&editor, &other);
        QVERIFY(!other.isAccepted());
    }
};

TAMREL_TEST(DocumentLinesEditorTest)

} // namespace DocumentLinesEditorTestFile
#include "DocumentLinesEditorTest.moc"
