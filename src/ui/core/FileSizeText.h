#pragma once

#include <QString>

// Byte counts as file managers show them: decimal units (1 KB = 1,000 bytes), whole kilobytes,
// one decimal for megabytes, two for gigabytes and up. "1 file · 12 KB" on the files tabs.
namespace FileSizeText {

QString bytes(qint64 count);

// "No files", else "1 file · 12 KB", "2 files · 1.5 MB".
QString filesSummary(qsizetype files, qint64 totalBytes);

} // namespace FileSizeText
