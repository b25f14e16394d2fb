#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// Where document PDFs are written, and under which names.
namespace DocumentFiles {

// The folder for temporary PDFs of one kind ("BrindlepadInvoices", "VedoveRevuzeQuotes"): inside
// the user's private runtime folder, made readable by the user only (0700). Never a predictable
// path in the shared temporary folder: a folder there that another user made could be read or
// swapped. None when it can't be made private.
std::optional<QString> privateFolder(const QString& name);

// A text fit to stand in a saved file's name, changed only where a file system would refuse it or
// a file manager would show another name: path separators and control characters become "-", so
// "A/B" reads "A-B" and no name can reach another folder; "." or ".." becomes "-" or "--";
// the bidirectional controls (U+202E, which shows "INV-7\u202Efdp.exe" as "INV-7exe.pdf") go, while
// joiners stay; '"', which Qt's own save panel reads as the bounds of a name in a list of names,
// becomes "“" or "”"; a name longer than the file system's 255 bytes allow (less the room a replacing
// save needs) is cut before its extension ("….pdf"), after a whole character, or after a whole
// code point when its first character alone is too long: never down to the extension alone.
// Commas and apostrophes stay as typed.
QString savedName(const QString& text);

// A saved name made fit to hand to the e-mail program as an attachment: also an apostrophe
// becomes "’" and commas go, as some e-mail programs get several attachments joined by commas.
QString attachmentName(const QString& text);

// `word` + " " + number + " – " + client + ".pdf", both parts and the whole as savedName gives
// them: "Invoice INV-7 – Acme.pdf".
QString documentFileName(const QString& word, const QString& number, const QString& clientName);

// An A4 PDF at one unit a point, made by "Tamrel Studio", with the documents' fonts loaded.
// `draw` paints the pages, calling `nextPage` before each page after the first; the bytes are
// empty when the PDF can't be made or `draw` gives false.
using NextPage = std::function<bool()>;
QByteArray a4Pdf(const std::function<bool(QPainter& painter, const NextPage& nextPage)>& draw);

// Writes `bytes` over `path` in one piece, readable by the user only; the reason when it fails. Empty bytes
// are a failure: no empty PDF is ever left behind.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

} // namespace DocumentFiles
