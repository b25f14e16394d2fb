/*
 * Checks the finished PDF of invoices and quotes by reading it back, and compares it with the page
 * drawn for the preview. A case changes the DocumentFixture, has InvoiceExporter::pdfData or
 * render make the bytes, and looks for expected text, page counts and fonts through PdfReading.
 * Where position or line breaks matter, the page is also laid out with PageDrawing and its items
 * are examined. The fixture has to be changed before document() or pdfData() is called, since both
 * work from the invoice and settings given at that moment.
 */
#include "DocumentFixture.h"
#include "LocaleScope.h"
#include "PdfReading.h"

#include "documents/core/DocumentFonts.h"
#include "documents/core/InvoiceExporter.h"
#include "documents/core/PageDrawing.h"
#include "model/core/Fmt.h"
#include "model/core/TaxName.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>

namespace InvoicePdfTestFile {

// The word of the stamp a page draws, or empty.
QString stampOn(const InvoiceDocument& document) {
    // Only the first page is looked at, and the first stamp item decides. The document's own
    // preview flag determines whether a sent invoice has one.
    TextSetter setter;
    const PageDrawing page = PageDrawing::layout(document, document.pages().first(), setter);
    for (const PageDrawing::Item& item : page.items())
        if (item.kind == PageDrawing::Item::Kind::stamp)
            return item.text->text();
    return {};
}

// The smallest number of £10 lines that makes the fixture's invoice run to two pages.
int linesForTwoPages(DocumentFixture& f) {
    // The fixture is left with the number of lines returned, or with 79 after a failure, so a
    // caller that wants other lines has to set them again.
    for (int n = 10; n < 80; ++n) {
        f.invoice.lines = DocumentFixture::lines(n);
        if (f.document().pages().size() == 2)
            return n;
    }
    return -1;
}

class InvoicePdfTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fontsLoadFromThePackageFiles() {
        // Loading comes first, so a missing font package is reported as such and not as a wrong
        // family name below.
        QVERIFY2(DocumentFonts::load(), "fonts-dejavu-core or fonts-quicksand is not installed");
        QCOMPARE(DocumentFonts::family(DocumentFont::system), QStringLiteral("DejaVu Sans"));
        QCOMPARE(DocumentFonts::family(DocumentFont::serif), QStringLiteral("DejaVu Serif"));
        QCOMPARE(DocumentFonts::family(DocumentFont::rounded), QStringLiteral("Quicksand"));
        QCOMPARE(DocumentFonts::family(DocumentFont::mono), QStringLiteral("DejaVu Sans Mono"));
    }

    void onePageReadsBack() {
        DocumentFixture f;
        const PdfReading pdf(InvoiceExporter::pdfData(f.invoice, f.db));
        QCOMPARE(pdf.pages(), 1);
        // A4 is 595 × 842 points when rounded. Only the start is compared, so text after the size
        // doesn't matter.
        QVERIFY2(pdf.info(QStringLiteral("Page size")).startsWith(QStringLiteral("595 x 842 pts")),
                 qPrintable(pdf.info(QStringLiteral("Page size"))));
        QCOMPARE(pdf.info(QStringLiteral("Creator")), QStringLiteral("Tamrel Studio"));
        const QString text = pdf.text();
        // Entries such as "Subtotal £100.00" hold label and figure together, so they also show
        // that the two are read as one row. The figures follow from the one line: £100, £20 tax at
        // 20 %, £120 in all.
        for (const char* expected : {"INVOICE",      "INV-0042",      "BILL TO",
                                     "Acme Ltd",     "Jane Doe",      "jane@acme.test",
                                     "FROM",         "Studio Nine",   "ISSUE DATE",
                                     "5 March 2024", "DUE DATE",      "19 March 2024",
                                     "PROJECT",      "Website",       "JOB REF",
                                     "P-0003",       "Design",        "Subtotal £100.00",
                                     "VAT £20.00",   "Total £120.00", "Thank you for your business."})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // A document of one page carries no page number.
        QVERIFY(!text.contains(QStringLiteral("Page 1 of")));
    }

    void fontsAreEmbeddedSubsets() {
        DocumentFixture f;
        // A typeface other than the plain one shows that the setting reaches the PDF; its name is
        // looked for below.
        f.db.settings.font = DocumentFont::serif;
        const QByteArray bytes = InvoiceExporter::pdfData(f.invoice, f.db);
        const QStringList fonts = PdfReading(bytes).fonts();
        QVERIFY(!fonts.isEmpty());
        for (const QString& row : fonts) {
            // name type [encoding words] emb sub uni object generation
            const QStringList cells = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Cells are counted from the end, because the type and encoding before them may be
            // several words. With fewer than seven cells the row wouldn't have the expected form.
            QVERIFY2(cells.size() >= 7, qPrintable(row));
            QCOMPARE(cells[cells.size() - 5], QStringLiteral("yes")); // embedded
        }
        QVERIFY(fonts.join(QLatin1Char('\n')).contains(QStringLiteral("DejaVuSerif")));
        // Qt writes the subset without the name tag poppler looks for, so the size tells: the
        // whole file is a fraction of one of the faces it embeds.
        qint64 faces = 0;
        // The sizes of all the font files the program uses are added up as the measure for the
        // PDF.
        for (const QString& file : DocumentFonts::files())
            faces += QFileInfo(file).size();
        // The PDF has to be smaller than a twentieth of the font files together. A failure prints
        // its size in bytes.
        QVERIFY2(bytes.size() * 20 < faces, qPrintable(QString::number(bytes.size())));
    }

    void twoPagesCarryTheContinuedHeader() {
        DocumentFixture f;
        // The count is searched for and not fixed, so the test still finds two pages if the layout
        // takes a few rows more or less.
        const int n = linesForTwoPages(f);
        QVERIFY(n > 0);
        // A few more lines, so page 2 starts with rows.
        f.invoice.lines = DocumentFixture::lines(n + 4);
        // The added lines must not push the document on to a third page, or the expected "of 2"
        // would be wrong.
        QCOMPARE(f.document().pages().size(), 2);
        const QList<DocumentPage> pages = f.document().pages();
        const PdfReading pdf(InvoiceExporter::pdfData(f.invoice, f.db));
        QCOMPARE(pdf.pages(), 2);
        QCOMPARE(pdf.info(QStringLiteral("Pages")), QStringLiteral("2"));
        const QString first = pdf.text(1);
        const QString second = pdf.text(2);
        QVERIFY(first.contains(QStringLiteral("Page 1 of 2")));
        QVERIFY(second.contains(QStringLiteral("Page 2 of 2")));
        // The continued header belongs to the later page, while the address block stands on the
        // first page only.
        QVERIFY(second.contains(QStringLiteral("Invoice INV-0042, continued")));
        QVERIFY(!first.contains(QStringLiteral("continued")));
        QVERIFY(!second.contains(QStringLiteral("BILL TO")));
        // The page division is the preview's.
        for (const DocumentRow& row : pages[1].rows)
            QVERIFY2(second.contains(row.text + QLatin1Char(' ')), qPrintable(row.text));
        QVERIFY(!first.contains(pages[1].rows.first().text + QLatin1Char(' ')));
    }

    // The PDF of a sample invoice and its first page as a picture, for a person to look at.
    void pictures() {
        // The pictures are made only when a folder is named in the environment, so an ordinary run
        // skips this and writes nothing.
        const QString folder = qEnvironmentVariable("TAMREL_SHOTS_DIR");
        if (folder.isEmpty())
            QSKIP("TAMREL_SHOTS_DIR is not set");
        QDir().mkpath(folder);
        for (const InvoiceTemplate tmpl : {InvoiceTemplate::classic, InvoiceTemplate::modern,
                                           InvoiceTemplate::minimal, InvoiceTemplate::bold}) {
            DocumentFixture f;
            f.invoice.template_ = tmpl;
            // Each template in another design, so every typeface is seen.
            f.db.settings.font = DocumentFont(int(tmpl));
            f.invoice.lines = DocumentFixture::lines(40, QStringLiteral(" — design and build of the pages"));
            // One taxed line among untaxed ones is enough to bring the tax column and the tax row
            // into the picture.
            f.invoice.lines[2].vatRate = 20;
            f.invoice.notes = QStringLiteral("Payment within 14 days, please.");
            // A part payment makes the paid and balance rows appear as well.
            f.invoice.payments = {InvoicePayment::create(50, PaymentMethod::bankTransfer)};
            f.db.settings.iban = QStringLiteral("GB00NBNK12345612345678");
            f.db.settings.paymentLink = QStringLiteral("https://pay.test/studio-nine");
            const QByteArray bytes = InvoiceExporter::pdfData(f.invoice, f.db);
            const QString name = QStringLiteral("invoice-") + rawValue(tmpl);
            QFile file(folder + u'/' + name + QStringLiteral(".pdf"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            // The pictures are made from the same bytes that were written to the file, so both
            // show one and the same PDF.
            const PdfReading pdf(bytes);
            QVERIFY(pdf.png(1, 100, folder + u'/' + name + QStringLiteral("-1.png")));
            // The last page is where the totals, notes and payment details end up when the lines
            // run over the first.
            QVERIFY(pdf.png(pdf.pages(), 100, folder + u'/' + name + QStringLiteral("-last.png")));
        }
    }

    void stamps_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("onScreen");
        QTest::addColumn<QString>("inPdf");
        QTest::newRow("draft") << "draft"
                               << ""
                               << "";
        // A sent invoice is stamped on screen but not in the PDF, which is the copy the client
        // gets.
        QTest::newRow("sent") << "sent"
                              << "SENT"
                              << "";
        // Part paid and overdue invoices keep the plain sent stamp; neither state has a word of
        // its own.
        QTest::newRow("part paid") << "partial"
                                   << "SENT"
                                   << "";
        QTest::newRow("overdue") << "overdue"
                                 << "SENT"
                                 << "";
        QTest::newRow("paid") << "paid"
                              << "PAID"
                              << "PAID";
        QTest::newRow("void") << "void"
                              << "VOID"
                              << "VOID";
        // An invoice that is both shows the void stamp, on screen and in the PDF.
        QTest::newRow("void and paid") << "voidPaid"
                                       << "VOID"
                                       << "VOID";
    }
    void stamps() {
        QFETCH(QString, state);
        QFETCH(QString, onScreen);
        QFETCH(QString, inPdf);
        DocumentFixture f;
        // Every state except the draft builds on a sent invoice.
        if (state != u"draft")
            f.invoice.sentAt = localTime(2024, 3, 5);
        // £50 of £120 leaves a balance, so the invoice doesn't count as paid.
        if (state == u"partial")
            f.invoice.payments = {InvoicePayment::create(50, PaymentMethod::bankTransfer)};
        // This date lies in the past whenever the test is run.
        if (state == u"overdue")
            f.invoice.dueDate = localTime(2020, 1, 1);
        // £120 is the whole total, tax included.
        if (state == u"paid" || state == u"voidPaid")
            f.invoice.payments = {InvoicePayment::create(120, PaymentMethod::bankTransfer)};
        // Both "void" and "voidPaid" start this way, so the second gets the payment above and is
        // voided too.
        if (state.startsWith(u"void"))
            f.invoice.voided = true;
        // The same invoice is drawn twice, once as the preview and once as the PDF's page, so only
        // the preview flag can make the stamps differ.
        QCOMPARE(stampOn(f.document(true)), onScreen);
        QCOMPARE(stampOn(f.document(false)), inPdf);
        const QString text = PdfReading(InvoiceExporter::pdfData(f.invoice, f.db)).text();
        // The expected word must be there and the other two absent. The search minds case, so the
        // "Paid" row of the totals isn't taken for the stamp.
        for (const char* word : {"SENT", "PAID", "VOID"})
            QCOMPARE(text.contains(QLatin1String(word)), inPdf == QLatin1String(word));
        // A quote never carries one.
        DocumentFixture q;
        Quote quote = Quote::create();
        // Sent and accepted dates are both set, so it is the kind of document that keeps the stamp
        // away and not a missing state.
        quote.sentAt = localTime(2024, 3, 5);
        quote.acceptedAt = localTime(2024, 3, 6);
        QCOMPARE(stampOn(InvoiceDocument::fromQuote(quote, std::nullopt, std::nullopt, q.db.settings)),
                 QString());
    }

    void taxColumnOnlyWhenALineHasTax_data() {
        QTest::addColumn<QList<double>>("rates");
        QTest::addColumn<QString>("taxName");
        QTest::addColumn<bool>("column");
        // Both rates are zero, so neither the column nor the tax row of the totals may appear.
        QTest::newRow("no tax") << QList<double>{0, 0} << "VAT" << false;
        QTest::newRow("one taxed line") << QList<double>{0, 20} << "VAT" << true;
        // The taxed line comes first this time, and the tax name has two words, which the header
        // must keep between Price and Amount.
        QTest::newRow("long tax word") << QList<double>{12.5, 0} << "Sales tax" << true;
    }
    void taxColumnOnlyWhenALineHasTax() {
        QFETCH(QList<double>, rates);
        QFETCH(QString, taxName);
        QFETCH(bool, column);
        DocumentFixture f;
        f.invoice.taxName = taxName;
        // The amounts are 2 × £100 = £200 and 1.5 × £40 = £60, which make the subtotal of £260
        // looked for below.
        f.invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 2, 100, rates[0]),
                           InvoiceLine::create(QStringLiteral("Hosting"), 1.5, 40, rates[1])};
        const QString text = PdfReading(InvoiceExporter::pdfData(f.invoice, f.db)).text();
        QCOMPARE(text.contains(QStringLiteral("Amount")), true);
        // The header row: the tax word stands between Price and Amount only with the column.
        QCOMPARE(text.contains(QStringLiteral("Price ") + taxName + QStringLiteral(" Amount")), column);
        // With the column, the rate stands between price and amount even for a line whose rate is
        // zero; without it, the amount follows the price directly.
        QCOMPARE(text.contains(QStringLiteral("Design 2 £100.00 ") +
                               (column ? Fmt::number(rates[0]) + QStringLiteral("% ") : QString()) +
                               QStringLiteral("£200.00")),
                 true);
        // A quantity with a fraction is printed with two decimals, 1.50, while the whole quantity
        // above is a plain 2.
        QCOMPARE(text.contains(QStringLiteral("Hosting 1.50 £40.00")), true);
        // One tax row for all rates, and none without tax.
        QCOMPARE(text.contains(QStringLiteral("Subtotal £260.00 ") + taxName), column);
    }

    // A unit price shows the decimals it has, up to four, so quantity × price is the amount printed
    // beside it: on the page the preview draws, and in the invoice's and the quote's PDF, whatever
    // the desktop's locale. A wide price keeps to one line of its column, clear of its neighbours.
    void unitPricesShowTheirDecimals_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("row"); // description, quantity, price and amount as printed
        // Rounding the price to £7.31 would suggest 12 × 7.31 = £87.72; with all four decimals
        // shown, 12 × 7.3125 gives the printed £87.75.
        QTest::newRow("four decimals") << "en_GB" << 12.0 << 7.3125 << "Design 12 £7.3125 £87.75";
        QTest::newRow("four decimals, decimal comma")
            << "de_DE" << 12.0 << 7.3125 << "Design 12 £7.3125 £87.75";
        // Three decimals stay three, with no zero added: 8 × 2.125 = 17.
        QTest::newRow("three decimals") << "en_GB" << 8.0 << 2.125 << "Design 8 £2.125 £17.00";
        QTest::newRow("three decimals, decimal comma") << "de_DE" << 8.0 << 2.125 << "Design 8 £2.125 £17.00";
        // At least two decimals are shown, so 7.5 becomes £7.50.
        QTest::newRow("one decimal") << "en_GB" << 3.0 << 7.5 << "Design 3 £7.50 £22.50";
        // A whole price also keeps two decimals, under a locale that would write a comma.
        QTest::newRow("none") << "de_DE" << 2.0 << 40.0 << "Design 2 £40.00 £80.00";
        QTest::newRow("more than four, rounded to four")
            << "en_GB" << 1.0 << 7.31255 << "Design 1 £7.3126 £7.31";
        // The exact product is 246,913.5782, which is rounded to pence. The long price also tests
        // the width of its column.
        QTest::newRow("a large price")
            << "en_GB" << 2.0 << 123456.7891 << "Design 2 £123,456.7891 £246,913.58";
    }
    void unitPricesShowTheirDecimals() {
        QFETCH(QString, locale);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(QString, row);
        // The object lives to the end of the test, so the page layout and both PDFs are made under
        // the locale of the data row.
        const LocaleScope scope(QLocale(locale), locale == u"de_DE" ? "de_DE.UTF-8" : "en_GB.UTF-8");
        // The description is a single word, so the third word of the expected row is the price.
        const QString priceText = row.split(QLatin1Char(' '))[2];
        DocumentFixture f;
        f.invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), quantity, price, 0)};

        // On the page: the price whole on one line, overlapping no other text of its row.
        const InvoiceDocument document = f.document(true);
        TextSetter setter;
        const PageDrawing page = PageDrawing::layout(document, document.pages().first(), setter);
        // The item's rectangle is the space given to the text. What counts for an overlap is the
        // part its first line really fills, moved from the layout's own coordinates to the page.
        auto drawn = [](const PageDrawing::Item& item) {
            return item.text->lineAt(0).naturalTextRect().translated(item.rect.topLeft());
        };
        // The pointer is compared with item addresses in the later loop, so the page must stay
        // alive and unchanged until then.
        const PageDrawing::Item* priceItem = nullptr;
        for (const PageDrawing::Item& item : page.items())
            if (item.kind == PageDrawing::Item::Kind::text && item.text->text() == priceText)
                priceItem = &item;
        QVERIFY2(priceItem, qPrintable(priceText));
        // Only the first line is measured below, so the price has to be known to have just one.
        QCOMPARE(priceItem->text->lineCount(), 1);
        int neighbours = 0;
        for (const PageDrawing::Item& item : page.items()) {
            // Texts with the same top edge as the price are taken as its row; the price itself and
            // items that aren't text are left out.
            if (&item == priceItem || item.kind != PageDrawing::Item::Kind::text ||
                item.rect.top() != priceItem->rect.top())
                continue;
            ++neighbours;
            // A wide price that ran into the quantity or the amount would fail here, even if the
            // text of the PDF still read correctly.
            QVERIFY2(!drawn(item).intersects(drawn(*priceItem)), qPrintable(item.text->text()));
        }
        QCOMPARE(neighbours, 3); // description, quantity, amount

        const QString invoiceText = PdfReading(InvoiceExporter::pdfData(f.invoice, f.db)).text();
        QVERIFY2(invoiceText.contains(row), qPrintable(invoiceText));
        Quote quote = Quote::create();
        quote.number = QStringLiteral("Q-0007");
        // The quote takes the very same lines, so one expected row serves both documents.
        quote.lines = f.invoice.lines;
        const QString quoteText = PdfReading(InvoiceExporter::render(InvoiceDocument::fromQuote(
                                                 quote, std::nullopt, std::nullopt, f.db.settings)))
                                      .text();
        QVERIFY2(quoteText.contains(row), qPrintable(quoteText));
    }

    // The tax column's header keeps every tax word's words whole, on the page drawn for the
    // preview and in the PDF: it may break between words, never inside one.
    void taxHeaderBreaksBetweenWords_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<InvoiceTemplate>("design");
        // Two designs are tried with each currency, since a header may be set differently in each.
        const QList<std::pair<const char*, InvoiceTemplate>> designs{{"classic", InvoiceTemplate::classic},
                                                                     {"bold", InvoiceTemplate::bold}};
        for (const char* currency : {"GBP", "AUD", "CAD", "USD", "JPY"})
            for (const auto& [name, design] : designs)
                QTest::addRow("%s %s", currency, name) << QString::fromLatin1(currency) << design;
    }
    void taxHeaderBreaksBetweenWords() {
        QFETCH(QString, currency);
        QFETCH(InvoiceTemplate, design);
        DocumentFixture f;
        // The currency is set in the settings and not in the invoice. The page is then expected to
        // show the default tax word for it.
        f.db.settings.currencyCode = currency;
        f.invoice.template_ = design;
        // Without a tax rate on the line there would be no tax column to look at.
        f.invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 2, 100, 10)};
        const QString taxWord = TaxName::defaultFor(currency);
        const InvoiceDocument document = f.document(true);
        TextSetter setter;
        const PageDrawing page = PageDrawing::layout(document, document.pages().first(), setter);
        QStringList headerLines;
        for (const PageDrawing::Item& item : page.items()) {
            if (item.kind != PageDrawing::Item::Kind::text || item.text->text() != taxWord)
                continue;
            for (int i = 0; i < item.text->lineCount(); ++i) {
                const QTextLine line = item.text->lineAt(i);
                // A line that ends at a break keeps the space after its last word, so it is
                // trimmed before the words are compared.
                headerLines << taxWord.mid(line.textStart(), line.textLength()).trimmed();
            }
        }
        // The header and the tax row of the totals: each line is whole words of the tax word.
        QVERIFY2(!headerLines.isEmpty(), qPrintable(taxWord));
        // A word cut in two would give parts missing from this list: "Sales tax" may become
        // "Sales" and "tax", but not "Sal" and "es tax".
        const QStringList words = taxWord.split(QLatin1Char(' '));
        for (const QString& line : std::as_const(headerLines))
            for (const QString& part : line.split(QLatin1Char(' ')))
                QVERIFY2(words.contains(part), qPrintable(headerLines.join(QStringLiteral(" / "))));

        const QString text = PdfReading(InvoiceExporter::pdfData(f.invoice, f.db)).text();
        // Each word must have white space or an end of the text on both sides, so one that was
        // broken in the PDF isn't found. It is escaped because a tax word may hold characters with
        // a meaning in a pattern.
        for (const QString& word : words)
            QVERIFY2(QRegularExpression(QStringLiteral("(^|\\s)") + QRegularExpression::escape(word) +
                                        QStringLiteral("(\\s|$)"))
                         .match(text)
                         .hasMatch(),
                     qPrintable(word + QStringLiteral(" in: ") + text));
    }

    void paidAndBalanceDue() {
        DocumentFixture f;
        QString text = PdfReading(InvoiceExporter::pdfData(f.invoice, f.db)).text();
        // Without a payment there is neither a paid row nor a balance row, since the balance would
        // only repeat the total.
        QVERIFY(!text.contains(QStringLiteral("Paid")));
        QVERIFY(!text.contains(QStringLiteral("Balance due")));
        f.invoice.payments = {InvoicePayment::create(50, PaymentMethod::bankTransfer)};
        text = PdfReading(InvoiceExporter::pdfData(f.invoice, f.db)).text();
        // The amount is preceded by the real minus sign U+2212 and not by a hyphen. The balance
        // checked next is £120 - £50 = £70.
        QVERIFY2(text.contains(QStringLiteral("Paid \u2212£50.00")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Balance due £70.00")));
        // A void invoice asks for nothing more: the balance row stays because of the payment, but
        // shows zero and not £70.
        f.invoice.voided = true;
        text = PdfReading(InvoiceExporter::pdfData(f.invoice, f.db)).text();
        QVERIFY(text.contains(QStringLiteral("Balance due £0.00")));
    }

    void paymentBox_data() {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("iban");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        // A link is enough for the box to appear. The transfer reference is left out, as there is
        // no account to send money to.
        QTest::newRow("only a link") << ""
                                     << ""
                                     << ""
                                     << "https://pay.test/x"
                                     << "GBP"
                                     << "INV-0042"
                                     << QStringList{"HOW TO PAY", "Pay online: https://pay.test/x"}
                                     << QStringList{"Reference:", "Account number:"};
        // A bank name without an account number, IBAN or link gives no way to pay, so the whole
        // box is left out.
        QTest::newRow("bank name alone")
            << "Northern Bank"
            << ""
            << ""
            << ""
            << "GBP"
            << "INV-0042" << QStringList{} << QStringList{"HOW TO PAY", "Bank:", "Reference:"};
        // The sort code isn't a column of its own; it comes from the fixture and stays the same in
        // all rows.
        QTest::newRow("account") << "Northern Bank"
                                 << "12345678"
                                 << ""
                                 << ""
                                 << "GBP"
                                 << "INV-0042"
                                 << QStringList{"HOW TO PAY", "Bank: Northern Bank", "Sort code: 12-34-56",
                                                "Account number: 12345678", "Reference: INV-0042"}
                                 << QStringList{"IBAN:", "Pay online:"};
        // An IBAN replaces the account number as the means of payment, and the reference is
        // printed with it.
        QTest::newRow("iban") << ""
                              << ""
                              << "GB00NBNK12345612345678"
                              << ""
                              << "GBP"
                              << "INV-0042"
                              << QStringList{"IBAN: GB00NBNK12345612345678", "Reference: INV-0042"}
                              << QStringList{"Account number:"};
        // The label "Reference:" is printed even when there is no number to put after it.
        QTest::newRow("account, invoice without a number")
            << "Northern Bank"
            << "12345678"
            << ""
            << ""
            << "GBP"
            << "" << QStringList{"Account number: 12345678", "Reference:"} << QStringList{"INV-0042"};
        // The currency code is matched without regard to case. It changes only the label; the code
        // itself is printed as entered.
        QTest::newRow("aud lower case")
            << ""
            << "12345678"
            << ""
            << ""
            << "aud"
            << "INV-0042" << QStringList{"BSB: 12-34-56"} << QStringList{"Sort code:"};
        // Each of these two currencies has its own name for the sort code, which takes the place
        // of the usual label.
        QTest::newRow("nzd") << ""
                             << "12345678"
                             << ""
                             << ""
                             << "NZD"
                             << "INV-0042" << QStringList{"Bank and branch: 12-34-56"}
                             << QStringList{"Sort code:"};
    }
    void paymentBox() {
        QFETCH(QString, bank);
        QFETCH(QString, account);
        QFETCH(QString, iban);
        QFETCH(QString, link);
        QFETCH(QString, currency);
        QFETCH(QString, number);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        DocumentFixture f;
        Settings& s = f.db.settings;
        s.bankName = bank;
        s.accountNumber = account;
        s.iban = iban;
        s.paymentLink = link;
        // The two currencies are set apart on purpose of the test: the label of the sort code
        // follows the currency of the business, while the invoice stays in pounds.
        s.currencyCode = currency;
        f.invoice.currencyCode = QStringLiteral("GBP");
        f.invoice.number = number;
        const QString text = PdfReading(InvoiceExporter::pdfData(f.invoice, f.db)).text();
        // The whole text of the PDF is part of the failure message, which shows what was printed
        // in place of the expected line.
        for (const QString& t : shown)
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" in ") + text));
        for (const QString& t : absent)
            QVERIFY2(!text.contains(t), qPrintable(t));
    }

    // "ff", "fi", "fl" and "ffi" are printed as separate letters in every design, so what a reader
    // copies out of the PDF is the address, name and line as typed, not U+FB00 and its kin.
    void typedLettersReadBackAsTyped_data() {
        QTest::addColumn<DocumentFont>("design");
        // The data rows are named after the typeface, so a failure tells which font joins its
        // letters.
        for (DocumentFont design :
             {DocumentFont::system, DocumentFont::serif, DocumentFont::rounded, DocumentFont::mono})
            QTest::newRow(qPrintable(rawValue(design))) << design;
    }
    void typedLettersReadBackAsTyped() {
        QFETCH(DocumentFont, design);
        DocumentFixture f;
        f.db.settings.font = design;
        f.db.settings.businessName = QStringLiteral("Fiona Clifford Office");
        f.db.settings.email = QStringLiteral("hello@fluffyfinfish.test");
        // The client is edited in the database, where the invoice finds it by id. The fixture has
        // put it there, so the lookup has a result.
        Client& acme = *f.db.clients.editById(*f.invoice.clientId);
        acme.name = QStringLiteral("Harbour Coffee Roasters");
        acme.address = QStringLiteral("3 Affleck Street\nSheffield");
        acme.contacts = {Contact::create(QStringLiteral("Priya Scaffield"),
                                         QStringLiteral("priya@harbourcoffee.co.uk"), ContactRole::billing)};
        f.invoice.lines = {InvoiceLine::create(QStringLiteral("Official traffic flyers"), 1, 100, 20)};
        const QString text = PdfReading(InvoiceExporter::pdfData(f.invoice, f.db)).text();
        // These texts come from the settings, the client, its contact and the invoice line, so
        // each place that prints typed text is covered.
        for (const char* typed : {"Fiona Clifford Office", "hello@fluffyfinfish.test",
                                  "Harbour Coffee Roasters", "3 Affleck Street", "Sheffield",
                                  "Priya Scaffield", "priya@harbourcoffee.co.uk", "Official traffic flyers"})
            QVERIFY2(text.contains(QString::fromUtf8(typed)),
                     qPrintable(QString::fromUtf8(typed) + QStringLiteral(" in ") + text));
        // These are the single characters for ff, fi, fl, ffi and ffl. Finding one would mean that
        // copied text differs from what was typed.
        for (QChar ligature : QStringLiteral("\uFB00\uFB01\uFB02\uFB03\uFB04"))
            QVERIFY2(!text.contains(ligature), qPrintable(text));
    }

    void sentInvoicePrintsItsFrozenDetails() {
        DocumentFixture f;
        f.invoice.sentAt = localTime(2024, 3, 5);
        // The details have to be taken before the changes below; taken afterwards, they would hold
        // the new name and address.
        f.invoice.sentDetails = SentDetails::take(f.invoice.clientId, f.invoice.projectId, f.db);
        f.db.clients.editById(*f.invoice.clientId)->name = QStringLiteral("Acme Renamed");
        f.db.settings.address = QStringLiteral("9 New Road");
        const QString text = PdfReading(InvoiceExporter::pdfData(f.invoice, f.db)).text();
        // Both sides of the invoice are held: the client's name and the address of the business
        // print as they were when the details were taken.
        QVERIFY(text.contains(QStringLiteral("Acme Ltd")));
        QVERIFY(text.contains(QStringLiteral("2 Mill Lane")));
        QVERIFY(!text.contains(QStringLiteral("Acme Renamed")));
        QVERIFY(!text.contains(QStringLiteral("9 New Road")));
    }

    void quoteDocument() {
        DocumentFixture f;
        Quote quote = Quote::create();
        quote.number = QStringLiteral("Q-0007");
        quote.validUntil = localTime(2024, 4, 30);
        // Sixty lines are more than one page holds, so the continued header and the closing on the
        // last page can both be checked.
        quote.lines = DocumentFixture::lines(60);
        const InvoiceDocument d =
            InvoiceDocument::fromQuote(quote, std::nullopt, std::nullopt, f.db.settings);
        // A quote is carried in the document's invoice field and keeps its own id there.
        QCOMPARE(d.invoice.id, quote.id);
        const PdfReading pdf(InvoiceExporter::render(d));
        QVERIFY(pdf.pages() >= 2);
        const QString first = pdf.text(1);
        QVERIFY(first.contains(QStringLiteral("QUOTE")));
        QVERIFY(first.contains(QStringLiteral("QUOTE FOR")));
        // Neither a client nor a project is passed, so a dash stands in place of the name, on the
        // same row as the sender's.
        QVERIFY(first.contains(QStringLiteral("— Studio Nine")));
        QVERIFY(first.contains(QStringLiteral("VALID UNTIL")));
        QVERIFY(pdf.text(2).contains(QStringLiteral("Quote Q-0007, continued")));
        // The closing is looked for on the last page. It names the date until which the quote is
        // valid and the number to reply with.
        QVERIFY(pdf.text(pdf.pages())
                    .contains(
                        QStringLiteral("This quote is valid until 30 April 2024. To go ahead, just reply to "
                                       "let us know, quoting Q-0007.")));
    }
};

TAMREL_TEST(InvoicePdfTest)

} // namespace InvoicePdfTestFile
#include "InvoicePdfTest.moc"
