#pragma once

#include <QString>
#include <QStringList>

struct Database;

// "--render-pdfs": every invoice of the workspace as a PDF in one folder, for scripts.
namespace PdfWriter {

// The invoice's number made one file name inside the folder ("A/B" → "A-B.pdf"); an empty
// number gives ".pdf".
QString fileName(const QString& number);

// What a run wrote, and what it couldn't: each failure one diagnostic line ("FAIL: …"), so the
// run's status says it.
struct Written {
    int files = 0;
    QStringList failures;
};

// Writes each invoice in stored order, so of two with one number the later one stays. A file
// that can't be written is named and the next follows. No folder is made: a mistyped path
// writes nothing and says so, rather than leaving PDFs somewhere unexpected.
Written writeAll(const Database& db, const QString& folder);

} // namespace PdfWriter
