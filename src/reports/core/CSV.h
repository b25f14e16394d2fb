#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SavePanel;
class Store;

// The one writer of comma-separated files: every export builds its fields and hands them here.
namespace CSV {

// The header, then each row with its own number of fields; every record ends with CR LF. A field
// holding a comma, a double quote, a line feed or a carriage return is quoted, quotes doubled.
QString make(const QStringList& header, const QList<QStringList>& rows);

// A number with `decimals` places and a full stop, as C's "%.2f" writes it in the C locale: no
// grouping, a minus when negative, halves as the binary value falls (0.125 gives "0.12").
QString fixed(double value, int decimals = 2);

// Writes the text as UTF-8 without a byte-order mark, replacing the file whole; the reason when
// it couldn't be written.
std::optional<QString> write(const QString& text, const QString& path);

// Asks the panel where to save, writes there and reveals the file. Cancelling writes nothing;
// a failed write is one sentence in the store's lastError and reveals nothing. True once written.
bool save(Store& store, SavePanel& panel, const QString& text, const QString& suggestedName);

// Several texts into one folder the panel asks for, as `base` + "-part" + n + ".csv" from 1. A
// file that can't be written doesn't stop the others; the ones not written are named in one
// sentence in lastError, and only the written ones are revealed. The paths written.
QStringList saveParts(Store& store, SavePanel& panel, const QStringList& texts, const QString& base);

} // namespace CSV
