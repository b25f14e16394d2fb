#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where document PDFs are written, and under which names.
namespace DocumentFiles {

// The folder for temporary PDFs of one kind ("BrindlepadInvoices", "VedoveRevuzeQuotes"): inside
// the user's private runtime folder, made readable by the user only (0700). Never a predictable
// path in the shared temporary folder: a folder there that another user made could be read or
// swapped. None when it can't be made private.
std::optional<QString> privateFolder(const QString& name);

// A text fit to stand in a file name: path separators and control characters become "-", so
// "A/B" reads "A-B" and no name can reach another folder; an apostrophe becomes "’"; commas go,
// as some e-mail programs get several attachments joined by commas.
QString cleanName(const QString& text);

// `word` + " " + number + " – " + client + ".pdf", both parts cleaned: "Invoice INV-7 – Acme.pdf".
QString documentFileName(const QString& word, const QString& number, const QString& clientName);

// Writes `bytes` over `path` in one piece, readable by the user only; the reason when it fails. Empty bytes
// are a failure: no empty PDF is ever left behind.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

} // namespace DocumentFiles
