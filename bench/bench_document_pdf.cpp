// Printed invoices as PDF: a one-page invoice rendered warm against a bare QPainter drawing of
// the same texts and rules on a QPdfWriter (goal: at most 2×), a 40-page invoice against a
// 10-page one per page (goal: linear, at most 1.5× per page), and the sample studio's invoices.
// Build with `cmake --build <dir> --target benchmarks`, run bench_document_pdf [rounds] (30).
#include "support/Goals.h"
#include "support/Measure.h"

#include "diagnostics/core/DemoData.h"
#include "documents/core/DocumentFonts.h"
#include "documents/core/InvoiceDocument.h"
#include "documents/core/InvoiceExporter.h"
#include "documents/core/PageDrawing.h"
#include "model/core/Database.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Studio Nine billing Acme for six lines, one taxed, with bank details: one page.
InvoiceDocument onePage() {
    InvoiceDocument d;
    d.settings.businessName = QStringLiteral("Studio Nine");
    d.settings.address = QStringLiteral("2 Mill Lane\nYork");
    d.settings.email = QStringLiteral("hello@studionine.test");
    d.settings.accountNumber = QStringLiteral("12345678");
    d.settings.sortCode = QStringLiteral("12-34-56");
    d.settings.bankName = QStringLiteral("Northern Bank");
    Client acme = Client::create(QStringLiteral("Acme Ltd"));
    acme.address = QStringLiteral("1 High Street\nLeeds");
    d.client = acme;
    d.invoice = Invoice::create();
    d.invoice.number = QStringLiteral("INV-0042");
    for (int i = 1; i <= 6; ++i)
        d.invoice.lines << InvoiceLine::create(QStringLiteral("Design and build, stage %1").arg(i), i, 120,
                                               i == 3 ? 20 : 0);
    d.invoice.notes = QStringLiteral("Payment within 14 days, please.");
    return d;
}

// The one page with a 900 x 300 PNG logo.
InvoiceDocument withLogo() {
    InvoiceDocument d = onePage();
    QImage logo(900, 300, QImage::Format_ARGB32);
    logo.fill(QColor(6, 130, 226));
    QPainter painter(&logo);
    painter.fillRect(QRect(40, 40, 300, 220), Qt::white);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    d.settings.logo = png;
    return d;
}

InvoiceDocument longInvoice(int lines) {
    InvoiceDocument d = onePage();
    d.invoice.lines.clear();
    for (int i = 1; i <= lines; ++i)
        d.invoice.lines << InvoiceLine::create(
            QStringLiteral("Work item %1, with a description long enough to wrap "
                           "onto a second line of the table now and then")
                .arg(i),
            1, 10, 0);
    return d;
}

// The same texts and rules drawn with plain QPainter calls, without layout or pagination.
QByteArray bareDrawing(const PageDrawing& page) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Tamrel Studio"));
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 595, 842), Qt::white);
    for (const PageDrawing::Item& item : page.items()) {
        if (item.text) {
            painter.setFont(item.text->font());
            painter.setPen(item.color);
            const QRectF rect(item.rect.topLeft(), QSizeF(515, item.rect.height() + 20));
            painter.drawText(rect, int(Qt::TextWordWrap | item.text->textOption().alignment()),
                             item.text->text());
        } else if (!item.image.isNull()) {
            painter.drawImage(item.rect, item.image);
        } else {
            painter.fillRect(item.rect, item.color);
        }
    }
    painter.end();
    return bytes;
}

double medianMs(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        Measure::Stopwatch watch;
        work();
        times.push_back(watch.wallMs());
    }
    return Measure::median(times);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 30;
    Measure::printMachine();
    if (!DocumentFonts::load())
        std::printf("warning: the DejaVu fonts are missing; figures use the desktop's fonts\n");

    // One page, warm: the pages are cached after the first render, as in the app.
    const InvoiceDocument one = onePage();
    InvoiceExporter::render(one);
    TextSetter setter;
    const PageDrawing drawing = PageDrawing::layout(one, one.pages().first(), setter);
    bareDrawing(drawing);
    qsizetype size = 0;
    const double rendered = medianMs(rounds, [&] { size = InvoiceExporter::render(one).size(); });
    const double bare = medianMs(rounds, [&] { bareDrawing(drawing); });
    std::printf("one-page invoice: render %.2f ms (%lld bytes), bare QPainter drawing %.2f ms\n", rendered,
                qlonglong(size), bare);
    Goals goals;
    goals.judge("one-page PDF / bare drawing", rendered / bare, "<= 2", rendered / bare <= 2);

    // With a logo: warm against a bare drawing that draws the logo too, and cold, paginated anew
    // each time (every trial layout places the logo).
    const InvoiceDocument logoed = withLogo();
    InvoiceExporter::render(logoed);
    const PageDrawing logoDrawing = PageDrawing::layout(logoed, logoed.pages().first(), setter);
    bareDrawing(logoDrawing);
    const double logoRendered = medianMs(rounds, [&] { InvoiceExporter::render(logoed); });
    const double logoBare = medianMs(rounds, [&] { bareDrawing(logoDrawing); });
    const double logoCold = medianMs(std::max(3, rounds / 3), [&] {
        InvoiceDocument::clearPageCache();
        InvoiceExporter::render(logoed);
    });
    std::printf(
        "one-page invoice with a logo: render %.2f ms, bare drawing %.2f ms, cold (paginated) %.2f ms\n",
        logoRendered, logoBare, logoCold);
    goals.judge("one-page PDF with a logo / bare drawing", logoRendered / logoBare, "<= 2",
                logoRendered / logoBare <= 2);

    // Long invoices, cold: measured pagination and every page drawn.
    auto coldPerPage = [&](int lines, int& pages) {
        const InvoiceDocument d = longInvoice(lines);
        const double ms = medianMs(std::max(3, rounds / 10), [&] {
            InvoiceDocument::clearPageCache();
            InvoiceExporter::render(d);
        });
        pages = int(d.pages().size());
        std::printf("%d lines: %d pages in %.1f ms, %.2f ms a page\n", lines, pages, ms, ms / pages);
        return ms / pages;
    };
    int shortPages = 0;
    int longPages = 0;
    const double perPageShort = coldPerPage(170, shortPages);
    // About forty pages.
    const double perPageLong = coldPerPage(170 * 42 / std::max(1, shortPages), longPages);
    goals.judge("per page, a 40-page invoice / a 10-page one", perPageLong / perPageShort, "<= 1.5",
                perPageLong / perPageShort <= 1.5);

    // The sample studio's invoices, as their PDFs print.
    Database db;
    TeamMember me = TeamMember::create(QStringLiteral("Me"));
    db.team = {me};
    db.settings.meId = me.id;
    DemoData::fill(db);
    int count = 0;
    qsizetype bytes = 0;
    InvoiceDocument::clearPageCache();
    Measure::Stopwatch watch;
    for (const Invoice& invoice : db.invoices) {
        bytes += InvoiceExporter::pdfData(invoice, db).size();
        ++count;
    }
    std::printf("sample studio: %d invoices in %.1f ms (%.2f ms each, %lld bytes)\n", count, watch.wallMs(),
                count ? watch.wallMs() / count : 0.0, qlonglong(bytes));
    return goals.exitStatus();
}
