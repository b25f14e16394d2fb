#pragma once

// Reading and writing records as JSON. Declarations only, so callers don't compile the JSON
// libraries: the codec's record files (model/core/JsonRecords.cpp and its families beside it)
// instantiate them for the records listed in TAMREL_JSON_RECORDS, the ones the program reads and
// writes as documents of their own. Another record type needs a line there and in one of those
// files; without one, using it fails at link time.

#include "model/core/CodecErrors.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

class QIODevice;

#define TAMREL_JSON_RECORDS(X)                                                                               \
    X(Database)                                                                                              \
    X(Settings)                                                                                              \
    X(QuoteSettings)                                                                                         \
    X(StudioSettings)                                                                                        \
    X(RunningTimer)                                                                                          \
    X(TeamMember)                                                                                            \
    X(Supplier)                                                                                              \
    X(Client)                                                                                                \
    X(Project)                                                                                               \
    X(TaskItem)                                                                                              \
    X(Expense)                                                                                               \
    X(Quote)                                                                                                 \
    X(Invoice)                                                                                               \
    X(RecurringInvoice)                                                                                      \
    X(SentDetails)                                                                                           \
    X(BinItem)

namespace Json {

// Reads a whole JSON document into a T: strict, a missing required key, a wrong kind or an
// unknown enumeration text fails. Throws DecodeError naming the JSON path.
template <class T> T decode(const QByteArray& bytes);

// Reads the rest of `device` as decode() reads bytes, handing the text's memory back to the system
// as the reading passes it. Instantiated for the workspace.
template <class T> T decodeFrom(QIODevice& device);

// Reads a whole device leaving room after the bytes for the JSON parser, which then reads them in
// place instead of copying a workspace-sized buffer.
QByteArray readAllForDecoding(QIODevice& device);

// Writes a T pretty printed, two spaces, keys sorted, absent optionals left out. Throws EncodeError.
template <class T> QByteArray encode(const T& value);

// Writes a T as encode() does, straight into `device` a megabyte at a time, so a workspace is
// never held twice while it is saved. False when the device takes fewer bytes than given.
// Throws EncodeError. Instantiated for the workspace.
template <class T> bool encodeTo(QIODevice& device, const T& value);

// The same on one line, for records kept as bytes inside the workspace.
template <class T> QByteArray encodeCompact(const T& value);

// An array of objects of text fields, each object's keys in the order given, on one line and "/"
// unescaped: for data whose key order is part of its format and that is kept where a line break
// breaks the file holding it and a backslash sequence is read as an escape (a keyring's secret
// in a text file). Backslashes and control characters in texts are written as "\u00XX".
QByteArray encodeTextObjects(const QList<QList<std::pair<const char*, QString>>>& objects);

} // namespace Json

// Instantiated once, in the codec, even where the templates' bodies are in sight (the codec's test).
#define TAMREL_JSON_DECLARE(T)                                                                               \
    struct T;                                                                                                \
    extern template T Json::decode<T>(const QByteArray&);                                                    \
    extern template QByteArray Json::encode<T>(const T&);                                                    \
    extern template QByteArray Json::encodeCompact<T>(const T&);
TAMREL_JSON_RECORDS(TAMREL_JSON_DECLARE)
#undef TAMREL_JSON_DECLARE
extern template bool Json::encodeTo<Database>(QIODevice&, const Database&);
extern template Database Json::decodeFrom<Database>(QIODevice&);
