#pragma once

#include <QString>

struct Database;

// "--render-pdfs": every invoice of the workspace as a PDF in one folder, for scripts.
namespace PdfWriter {

// The invoice's number made one file name inside the folder ("A/B" → "A-B.pdf"); an empty
// number gives ".pdf".
QString fileName(const QString& number);

// Writes each invoice in stored order, so of two with one number the later one stays. A file
// that can't be written is skipped; no folder is made. The number of files written.
int writeAll(const Database& db, const QString& folder);

} // namespace PdfWriter
