/*
 * Checks the one-page form of a document and the identity of its rows. DocumentPage::whole puts
 * the given lines, in order, on one page numbered 1 of 1 with its block flags on. Rows are then
 * compared and hashed by id, which is what lets a changed piece still stand for the row it came
 * from.
 */
#include "TestSupport.h"

#include "documents/core/DocumentPage.h"

#include <QSet>
#include <QTest>

namespace DocumentPageTestFile {

class DocumentPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholePage() {
        const QList<InvoiceLine> lines{InvoiceLine::create(QStringLiteral("Design"), 2, 100),
                                       InvoiceLine::create(QStringLiteral("Build"), 1, 50)};
        const DocumentPage page = DocumentPage::whole(lines, QStringLiteral("Thanks"));
        QCOMPARE(page.number, 1);
        QCOMPARE(page.count, 1);
        QCOMPARE(page.rows.size(), 2);
        QCOMPARE(page.rows[0].text, QStringLiteral("Design"));
        QCOMPARE(page.rows[0].line, lines[0]);
        QCOMPARE(page.rows[1].line, lines[1]);
        QVERIFY(page.totals && page.notesTitle && page.closing);
        QCOMPARE(page.notes, QStringLiteral("Thanks"));

        // Each read makes new rows: equal lines, different rows.
        const DocumentPage again = DocumentPage::whole(lines, QStringLiteral("Thanks"));
        QVERIFY(again.rows[0].id != page.rows[0].id);
        QVERIFY(!(again.rows[0] == page.rows[0]));
        // A set holds three rows here: the two of the first read and the one of the second, whose
        // line equals the first row's but whose id doesn't.
        QCOMPARE(QSet<DocumentRow>({page.rows[0], page.rows[1], again.rows[0]}).size(), 3);
    }

    void emptyDocument() {
        const DocumentPage page = DocumentPage::whole({}, QString());
        QVERIFY(page.rows.isEmpty());
        QCOMPARE(page.notes, QString());
        QVERIFY(page.notesTitle); // the notes block is left out by the page for empty notes
    }

    void rowsCompareByIdAlone() {
        const DocumentRow row{QUuid::createUuid(), QStringLiteral("Design"),
                              InvoiceLine::create(QStringLiteral("Design"))};
        DocumentRow piece = row;
        piece.text = QStringLiteral("continued");
        piece.line.reset();
        QVERIFY(piece == row);
        QCOMPARE(qHash(piece), qHash(row));
        // Two default rows are unequal too, so a default row can't serve as a value to test for
        // emptiness.
        QVERIFY(!(DocumentRow{} == DocumentRow{}));
    }
};

TAMREL_TEST(DocumentPageTest)

} // namespace DocumentPageTestFile
#include "DocumentPageTest.moc"
