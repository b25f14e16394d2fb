/*
 * Checks how an InvoiceDocument is divided into pages and what is drawn at the head and as the
 * stamp. Most cases change the fixture's invoice first and then call document(), which builds the
 * document from the invoice and database as they stand at that moment. The resulting pages go
 * through checkShape for numbering and block order, and through checkHeights where the drawn size
 * matters too. The page cache and its counter are static and shared by the cases, so init() clears
 * the cache before each one and the cache cases compare the counter with its value at their start.
 */
#include "DocumentFixture.h"

#include "documents/core/PageDrawing.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTextLayout>

namespace InvoiceDocumentTestFile {

// Every row text of the pages, in order, and the rows that carry a line.
QStringList rowTexts(const QList<DocumentPage>& pages) {
    QStringList out;
    for (const DocumentPage& page : pages)
        for (const DocumentRow& row : page.rows)
            out << row.text;
    return out;
}

// A description split over several rows counts once, because only its first piece carries the
// line. The result therefore equals the number of invoice lines however the pages break.
int rowsWithLine(const QList<DocumentPage>& pages) {
    int n = 0;
    for (const DocumentPage& page : pages)
        for (const DocumentRow& row : page.rows)
            n += row.line ? 1 : 0;
    return n;
}

// The pages are numbered 1 to n, each with the count n, and the blocks come in their order:
// rows, totals, notes, closing, the closing on the last page.
void checkShape(const QList<DocumentPage>& pages) {
    // This has to come first: with no pages, closingAt and size - 1 would both be -1 and the
    // checks at the end would pass. A failed check returns from this helper only, so the calling
    // test is marked as failed but runs on.
    QVERIFY(!pages.isEmpty());
    int totalsAt = -1;
    int closingAt = -1;
    int lastRowAt = -1;
    int firstNotesAt = -1;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const DocumentPage& page = pages[i];
        QCOMPARE(page.number, int(i) + 1);
        QCOMPARE(page.count, int(pages.size()));
        if (!page.rows.isEmpty())
            lastRowAt = int(i);
        if (page.totals) {
            // Still -1 means no earlier page had the totals, so a second totals block fails here.
            QCOMPARE(totalsAt, -1);
            totalsAt = int(i);
        }
        if (!page.notes.isEmpty() && firstNotesAt < 0)
            firstNotesAt = int(i);
        // Guarded like the totals: a second closing block fails, and one that is missing or too
        // early fails in the last check.
        if (page.closing) {
            QCOMPARE(closingAt, -1);
            closingAt = int(i);
        }
    }
    // The totals may share the page of the last row or stand on a later one. If they are missing,
    // totalsAt stays -1 and this fails as soon as a page has rows.
    QVERIFY(totalsAt >= lastRowAt);
    // Notes are optional, so -1 is allowed. When there are some, they may start on the totals'
    // page but not before it.
    QVERIFY(firstNotesAt < 0 || firstNotesAt >= totalsAt);
    QCOMPARE(closingAt, int(pages.size()) - 1);
}

// Every page as drawn fits the A4 page.
void checkHeights(const InvoiceDocument& document, const QList<DocumentPage>& pages) {
    // Measuring is switched on in a copy, so the caller's document keeps its own setting. One
    // setter serves the layouts of all the pages, and a page may exceed the nominal height by half
    // a unit at most.
    TextSetter setter;
    InvoiceDocument measured = document;
    measured.measuring = true;
    for (const DocumentPage& page : pages)
        QVERIFY2(PageDrawing::layout(measured, page, setter).naturalHeight() <= PageDrawing::height + 0.5,
                 qPrintable(QStringLiteral("page %1").arg(page.number)));
}

class InvoiceDocumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without this, pages kept from an earlier case could answer a call to pages(), and the
    // pagination counts would depend on the order of the cases.
    void init() { InvoiceDocument::clearPageCache(); }

    void onePage() {
        DocumentFixture f;
        f.invoice.notes = QStringLiteral("Thanks!");
        const QList<DocumentPage> pages = f.document().pages();
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].number, 1);
        QCOMPARE(pages[0].count, 1);
        QCOMPARE(pages[0].rows.size(), 1);
        QVERIFY(pages[0].totals && pages[0].closing && pages[0].notesTitle);
        QCOMPARE(pages[0].notes, QStringLiteral("Thanks!"));
    }

    // Measured with the packaged fonts, so these counts hold on every machine.
    void measuredPageBreaks_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("rowsPerPage");
        // Twelve lines leave room for the totals and the closing below them, so nothing moves to a
        // second page.
        QTest::newRow("one page") << 12 << QList<int>{12};
        // The totals don't fit under the twentieth line, so it goes over with them.
        QTest::newRow("last line goes with the totals") << 20 << QList<int>{19, 1};
        // The rows add up to the lines: 21 + 28 + 11 = 60. The first page takes fewer rows than
        // the second, and the last one shares its space with the totals.
        QTest::newRow("three pages") << 60 << QList<int>{21, 28, 11};
        // The 61st line still fits on the third page, so only the last count changes: 21 + 28 + 12
        // = 61.
        QTest::newRow("one more line") << 61 << QList<int>{21, 28, 12};
    }
    void measuredPageBreaks() {
        QFETCH(int, lines);
        QFETCH(QList<int>, rowsPerPage);
        DocumentFixture f;
        f.invoice.lines = DocumentFixture::lines(lines);
        const QList<DocumentPage> pages = f.document().pages();
        QList<int> counts;
        for (const DocumentPage& page : pages)
            counts << int(page.rows.size());
        // The exact counts come before the general checks, so a changed break shows up as a list
        // of rows per page.
        QCOMPARE(counts, rowsPerPage);
        checkShape(pages);
        checkHeights(f.document(), pages);
        // No line is lost or doubled where the pages break.
        QCOMPARE(rowsWithLine(pages), lines);
    }

    void longDescriptionIsSplitAtSpaces() {
        DocumentFixture f;
        QString words;
        for (int i = 0; i < 900; ++i)
            words += QStringLiteral("word%1 ").arg(i);
        // The loop leaves a space after the last word. It has to go, or the joined pieces could
        // not equal the text below.
        words = words.trimmed();
        f.invoice.lines = {InvoiceLine::create(QStringLiteral("First"), 1, 10),
                           InvoiceLine::create(words, 1, 10),
                           InvoiceLine::create(QStringLiteral("Last"), 1, 10)};
        const QList<DocumentPage> pages = f.document().pages();
        checkShape(pages);
        checkHeights(f.document(), pages);
        QVERIFY(pages.size() >= 2);
        const QStringList texts = rowTexts(pages);
        QCOMPARE(texts.first(), QStringLiteral("First"));
        QCOMPARE(texts.last(), QStringLiteral("Last"));
        // The first and last rows are the short lines around the long one, so what lies between
        // them is the pieces of the long description.
        const QStringList pieces = texts.mid(1, texts.size() - 2);
        QVERIFY(pieces.size() >= 2);
        // Each break takes the place of exactly one space: joining with single spaces gives back
        // all 900 words in order, with none dropped or repeated.
        QCOMPARE(pieces.join(QLatin1Char(' ')), words);
        for (const QString& piece : pieces.mid(1))
            QCOMPARE(piece, piece.trimmed());
        // The first piece carries the figures, later pieces text only.
        QCOMPARE(rowsWithLine(pages), 3);
        for (const QString& piece : pieces)
            QVERIFY(piece.startsWith(QStringLiteral("word")) && !piece.endsWith(QLatin1Char(' ')));
    }

    // With no space to break at, the text has to be cut inside the word. The pieces are joined
    // with nothing between them, so a cut may neither drop nor add a character.
    void wordWithoutSpacesIsCut() {
        DocumentFixture f;
        const QString word(30000, QLatin1Char('x'));
        f.invoice.lines = {InvoiceLine::create(word, 1, 10)};
        const QList<DocumentPage> pages = f.document().pages();
        checkShape(pages);
        QVERIFY(pages.size() >= 2);
        QCOMPARE(rowTexts(pages).join(QString()), word);
    }

    void notesSplitWithTheirTitleOnce() {
        DocumentFixture f;
        QString notes;
        for (int i = 0; i < 700; ++i)
            notes += QStringLiteral("note%1 ").arg(i);
        notes = notes.trimmed();
        f.invoice.notes = notes;
        const QList<DocumentPage> pages = f.document().pages();
        checkShape(pages);
        checkHeights(f.document(), pages);
        QStringList pieces;
        bool first = true;
        for (const DocumentPage& page : pages) {
            // The title flag is only checked on pages that have notes, since it can be set on a
            // page whose notes are empty. Among those pages the first has the title and the later
            // ones don't.
            if (page.notes.isEmpty())
                continue;
            QCOMPARE(page.notesTitle, first);
            first = false;
            pieces << page.notes;
        }
        QVERIFY(pieces.size() >= 2);
        QCOMPARE(pieces.join(QLatin1Char(' ')), notes);
    }

    // More pages than the old cap of 200 are all made, numbered to the end.
    void noPageCap() {
        DocumentFixture f;
        // With 28 rows on a full page, as in the measured breaks, 7000 lines take roughly 250
        // pages.
        f.invoice.lines = DocumentFixture::lines(7000);
        const QList<DocumentPage> pages = f.document().pages();
        QVERIFY(pages.size() > 200);
        checkShape(pages);
        QCOMPARE(rowsWithLine(pages), 7000);
        QCOMPARE(pages.last().count, int(pages.size()));
    }

    void pageCache() {
        DocumentFixture f;
        // The counter tells how often pages were really worked out, so a call answered from the
        // cache leaves it unchanged.
        const int start = InvoiceDocument::paginations();
        QList<InvoiceDocument> documents;
        for (int i = 0; i < 5; ++i) {
            // The five documents differ in their number alone, which is enough to give each its
            // own cache entry.
            f.invoice.number = QStringLiteral("INV-%1").arg(i);
            documents << f.document();
        }
        documents[0].pages();
        documents[0].pages();
        QCOMPARE(InvoiceDocument::paginations(), start + 1);
        // The preview and the PDF of one document share an entry.
        InvoiceDocument preview = documents[0];
        preview.preview = true;
        preview.pages();
        QCOMPARE(InvoiceDocument::paginations(), start + 1);
        // Four documents not seen before add four paginations to the one already made, which gives
        // start + 5.
        for (int i = 1; i < 5; ++i)
            documents[i].pages();
        QCOMPARE(InvoiceDocument::paginations(), start + 5);
        // The first was pushed out by the four after it.
        documents[0].pages();
        QCOMPARE(InvoiceDocument::paginations(), start + 6);
        // The newest of the four is still kept after the first was worked out again, so making
        // room doesn't empty the whole cache.
        documents[4].pages();
        QCOMPARE(InvoiceDocument::paginations(), start + 6);
    }

    void quoteDocumentsAreCached() {
        DocumentFixture f;
        Quote quote = Quote::create();
        quote.number = QStringLiteral("Q-0007");
        quote.lines = DocumentFixture::lines(3);
        const int start = InvoiceDocument::paginations();
        // The two calls build separate documents from the same quote. The second finds the pages
        // of the first, so the cache goes by content and not by object.
        InvoiceDocument::forQuote(quote, f.db).pages();
        InvoiceDocument::forQuote(quote, f.db).pages();
        QCOMPARE(InvoiceDocument::paginations(), start + 1);
        // A quote and an invoice of the same content and id are told apart.
        InvoiceDocument asInvoice = InvoiceDocument::forQuote(quote, f.db);
        // Only the kind changes here, and the pages are still worked out anew.
        asInvoice.kind = DocumentKind::invoice;
        asInvoice.pages();
        QCOMPARE(InvoiceDocument::paginations(), start + 2);
    }

    void logoOrBusinessName_data() {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<InvoiceTemplate>("tmpl");
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QString>("nameColor");
        // Both pictures are drawn at half size with their proportions kept: 300 × 52 becomes 150 ×
        // 26, and 20 × 104 becomes 10 × 52. An empty colour means that no business name is
        // expected in the header.
        QTest::newRow("wide logo") << "300x52" << InvoiceTemplate::classic << QSizeF(150, 26) << "";
        QTest::newRow("tall logo") << "20x104" << InvoiceTemplate::classic << QSizeF(10, 52) << "";
        QTest::newRow("no logo") << "" << InvoiceTemplate::modern << QSizeF() << "#4f46e5";
        QTest::newRow("bad data on bold") << "bad" << InvoiceTemplate::bold << QSizeF() << "#ffffff";
    }
    void logoOrBusinessName() {
        QFETCH(QString, logo);
        QFETCH(InvoiceTemplate, tmpl);
        QFETCH(QSizeF, image);
        QFETCH(QString, nameColor);
        DocumentFixture f;
        f.invoice.template_ = tmpl;
        // Upper case on purpose or not, the expected value is lower case, because QColor::name()
        // returns lower-case digits.
        f.db.settings.brandHex = QStringLiteral("#4F46E5");
        if (logo == u"bad") {
            // Bytes that can't be read as a picture count as no logo, so the business name is
            // drawn instead.
            f.db.settings.logo = QByteArray("not an image");
        } else if (!logo.isEmpty()) {
            const QStringList size = logo.split(QLatin1Char('x'));
            QImage picture(size[0].toInt(), size[1].toInt(), QImage::Format_RGB32);
            picture.fill(Qt::red);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            f.db.settings.logo = png;
        }
        TextSetter setter;
        const PageDrawing page = PageDrawing::layout(f.document(), f.document().wholePage(), setter);
        QSizeF drawn;
        QString color;
        for (const PageDrawing::Item& item : page.items()) {
            if (item.kind == PageDrawing::Item::Kind::image)
                drawn = item.rect.size();
            // Only the first match is kept, because the name is drawn again further down the page.
            if (item.kind == PageDrawing::Item::Kind::text && item.text->text() == u"Studio Nine" &&
                color.isEmpty())
                color = item.color.name();
        }
        // When no image is drawn, the size stays a default QSizeF, which is what the rows without
        // a usable logo expect.
        QCOMPARE(drawn, image);
        // The header's name comes first; without it the first "Studio Nine" is the From column's.
        QCOMPARE(color, nameColor.isEmpty() ? QStringLiteral("#000000") : nameColor);
    }

    void stampDecision_data() {
        QTest::addColumn<bool>("quote");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("stamp");
        // Sent and on screen would give an invoice its stamp; for a quote the result is still
        // none.
        QTest::newRow("quote") << true << false << false << true << true << "";
        // Void wins over paid when both hold.
        QTest::newRow("void and paid") << false << true << true << true << false << "void";
        QTest::newRow("paid in PDF") << false << false << true << true << false << "paid";
        QTest::newRow("sent in PDF") << false << false << false << true << false << "";
        // The sent stamp shows in the preview only: the row before has the same invoice in the PDF
        // and expects none.
        QTest::newRow("sent on screen") << false << false << false << true << true << "sent";
        QTest::newRow("draft on screen") << false << false << false << false << true << "";
    }
    void stampDecision() {
        QFETCH(bool, quote);
        QFETCH(bool, voided);
        QFETCH(bool, paid);
        QFETCH(bool, sent);
        QFETCH(bool, preview);
        QFETCH(QString, stamp);
        DocumentFixture f;
        f.invoice.voided = voided;
        // The fixture's line comes to £120, £100 and 20 % tax, so this payment settles the invoice
        // in full.
        if (paid)
            f.invoice.payments = {InvoicePayment::create(120, PaymentMethod::bankTransfer)};
        if (sent)
            f.invoice.sentAt = localTime(2024, 3, 5);
        InvoiceDocument d = f.document(preview);
        if (quote)
            d.kind = DocumentKind::quote;
        const auto status = d.stampStatus();
        // No status at all is compared as an empty string.
        QCOMPARE(status ? rawValue(*status) : QString(), stamp);
    }
};

TAMREL_TEST(InvoiceDocumentTest)

} // namespace InvoiceDocumentTestFile
#include "InvoiceDocumentTest.moc"
