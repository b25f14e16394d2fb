/*
 * Renders the invoices one by one into an existing folder, counting the files written and
 * collecting a line for each failure. A missing folder ends the run before anything is rendered.
 */
#include "diagnostics/core/PdfWriter.h"

#include "documents/core/DocumentFiles.h"
#include "documents/core/InvoiceExporter.h"
#include "model/core/Database.h"

#include <QDir>
#include <QFileInfo>

namespace PdfWriter {

QString fileName(const QString& number) {
    // The number is cleaned alone first, then once more with its extension, so the full name has
    // been through savedName too.
    return DocumentFiles::savedName(DocumentFiles::savedName(number) + QStringLiteral(".pdf"));
}

Written writeAll(const Database& db, const QString& folder) {
    Written written;
    if (!QFileInfo(folder).isDir()) {
        written.failures << QStringLiteral("FAIL: --render-pdfs: there is no folder ") +
                                QDir::toNativeSeparators(folder) + QStringLiteral(", so no PDF was written");
        return written;
    }
    const QDir dir(folder);
    for (const Invoice& invoice : db.invoices) {
        const QString path = dir.filePath(fileName(invoice.number));
        // The write hands back an error only when it failed, so a set value is the failure branch.
        if (const auto error = DocumentFiles::write(path, InvoiceExporter::pdfData(invoice, db)))
            written.failures << QStringLiteral("FAIL: --render-pdfs: couldn't write ") +
                                    QDir::toNativeSeparators(path) + QStringLiteral(": ") + *error;
        else
            ++written.files;
    }
    return written;
}

} // namespace PdfWriter
