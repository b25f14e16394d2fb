/*
 * Checks that the preview of an invoice scales its pages to the width, redraws itself when the
 * store changes, and keeps the paper white in both themes. The tests take a sent invoice from a
 * sample studio and show it in a preview bound to the store and the invoice's id. From then on
 * they change only the store and read back the preview's document, pages and page rectangles, with
 * no call to refresh it.
 */
#include "RuntimeDir.h"
#include "Shots.h"
#include "StoreTesting.h"
#include "TestSupport.h"

#include "app/gui/Themes.h"
#include "diagnostics/core/DemoData.h"
#include "documents/gui/DocumentPreview.h"
#include "store/core/Store.h"

#include <QTest>

namespace DocumentPreviewTestFile {

// The sample studio's first sent invoice that is neither paid nor void.
const Invoice* sentInvoice(const Database& db) {
    // The pointer goes into the database's own list, so it is good only until the store changes.
    // It is null when no invoice fits.
    for (const Invoice& invoice : db.invoices)
        if (invoice.sentAt && !invoice.voided && invoice.status() != InvoiceStatus::paid)
            return &invoice;
    return nullptr;
}

class DocumentPreviewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Themes::install(); }

    void scale_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("scale");
        // The rows fit (width - 48) / 595, held between 0.4 and 1.1: 405 gives 357 / 595 = 0.6,
        // and 702.5 gives 654.5 / 595 = 1.1, just at the upper limit. At 200 it would be about
        // 0.26, so the lower limit holds.
        QTest::newRow("narrow") << 200.0 << 0.4;
        QTest::newRow("middle") << 405.0 << 0.6;
        QTest::newRow("exactly the widest") << 702.5 << 1.1;
        QTest::newRow("wide") << 1200.0 << 1.1;
    }
    void scale() {
        QFETCH(double, width);
        QFETCH(double, scale);
        QCOMPARE(DocumentPreview::scaleFor(width), scale);
    }

    void followsTheStore() {
        SampleStudio studio;
        Store& store = studio.store;
        const Invoice* sent = sentInvoice(store.db());
        QVERIFY(sent);
        // Copied out, because the updates below change the list that the pointer goes into.
        const QUuid id = sent->id;
        DocumentPreview preview(store, DocumentKind::invoice, id);
        preview.resize(560, 800);
        preview.show();
        QVERIFY(preview.document());
        QVERIFY(preview.document()->preview);
        QCOMPARE(preview.document()->stampStatus(), std::optional(InvoiceStatus::sent));
        QCOMPARE(preview.pages().size(), 1);

        QList<InvoiceLine> lines;
        // Sixty lines are far more than one page holds, so the preview has to break them over
        // several.
        for (int i = 0; i < 60; ++i)
            lines << InvoiceLine::create(QStringLiteral("Extra work %1").arg(i), 1, 10);
        store.update([&](Database& db) { db.invoices.editById(id)->lines += lines; });
        QVERIFY(preview.pages().size() >= 3);
        // Three pages one under the other, 18 points apart at any scale.
        QCOMPARE(preview.pageRect(1).top() - preview.pageRect(0).bottom(), 18.0);
        QCOMPARE(preview.pageRect(0).width(), 595 * preview.scale());

        // With its invoice gone the preview has to end up empty, not go on showing the last pages.
        store.update([&](Database& db) { db.invoices.removeAt(db.invoices.indexOfId(id)); });
        QVERIFY(!preview.document());
        QVERIFY(preview.pages().isEmpty());
    }

    // The sample studio's sent invoice in light and dark: the page itself stays white.
    void pictures_data() { Shots::themeRows(); }
    void pictures() {
        QFETCH(bool, dark);
        Themes::apply(dark ? AppTheme::dark : AppTheme::light);
        SampleStudio studio;
        Store& store = studio.store;
        DocumentPreview preview(store, DocumentKind::invoice, sentInvoice(store.db())->id);
        preview.resize(620, 860);
        preview.show();
        QCoreApplication::processEvents();
        const QImage shot = Shots::take(&preview, dark ? QStringLiteral("document-preview-dark")
                                                       : QStringLiteral("document-preview-light"));
        const QRectF page = preview.pageRect(0);
        // A spot near the page's left edge, 200 page units down. The distance is multiplied by the
        // scale to land at the same place of the page at any size.
        const QColor inside =
            shot.pixelColor(QPoint(int(page.left() + 20), int(page.top() + 200 * preview.scale())));
        QCOMPARE(inside, QColor(Qt::white));
        const QColor around = shot.pixelColor(QPoint(4, 4));
        // Compares two yes-or-no values, so the surroundings must be dark in the dark theme and
        // light in the light one.
        QCOMPARE(Shots::lightness(around) < 128, dark);
        // The theme is not tied to this preview, so the light one is put back for what runs next.
        Themes::apply(AppTheme::light);
    }
};

TAMREL_TEST(DocumentPreviewTest)

} // namespace DocumentPreviewTestFile
#include "DocumentPreviewTest.moc"
