#pragma once

// Reading and writing records as JSON. Declarations only, so callers don't compile the JSON
// libraries: the codec instantiates these for the records the program stores on their own
// (model/core/JsonRecords.cpp); another record type needs a line there.

#include "model/core/CodecErrors.h"

#include <QByteArray>

class QIODevice;

namespace Json {

// Reads a whole JSON document into a T: strict, a missing required key, a wrong kind or an
// unknown enumeration text fails. Throws DecodeError naming the JSON path.
template <class T> T decode(const QByteArray& bytes);

// Reads a whole device leaving room after the bytes for the JSON parser, which then reads them in
// place instead of copying a workspace-sized buffer.
QByteArray readAllForDecoding(QIODevice& device);

// Writes a T pretty printed, two spaces, keys sorted, absent optionals left out. Throws EncodeError.
template <class T> QByteArray encode(const T& value);

// The same on one line, for records kept as bytes inside the workspace.
template <class T> QByteArray encodeCompact(const T& value);

} // namespace Json
