#include "diagnostics/core/PdfWriter.h"

#include "documents/core/DocumentFiles.h"
#include "documents/core/InvoiceExporter.h"
#include "model/core/Database.h"

#include <QDir>

namespace PdfWriter {

QString fileName(const QString& number) {
    return DocumentFiles::savedName(DocumentFiles::savedName(number) + QStringLiteral(".pdf"));
}

int writeAll(const Database& db, const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    int written = 0;
    for (const Invoice& invoice : db.invoices)
        if (!DocumentFiles::write(dir.filePath(fileName(invoice.number)),
                                  InvoiceExporter::pdfData(invoice, db)))
            ++written;
    return written;
}

} // namespace PdfWriter
