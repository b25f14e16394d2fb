/*
 * Turns records into JSON and back, and compares and hashes them, through Codec specialisations
 * picked at compile time from each member's type. decode parses the bytes and hands the root to
 * the record's codec, which reads field by field and calls the codecs of nested lists and records
 * in turn. One Path travels along and grows and shrinks with the depth, so a failure can name its
 * place. encode and encodeCompact walk the same codecs with different writers, and the operators
 * at the end use them for == and qHash. Errors leave as exceptions, so no half-read record is
 * returned.
 */
#pragma once

// The JSON form of every record, and the equality and hashing rules records share.
//
// A record lists its stored fields once, in declaration order:
//
//   struct Contact {
//       QUuid id; QString name; std::optional<QUuid> authorId; ...
//       static auto fields() { return std::tuple{field("id", &Contact::id), field("name", &Contact::name), ...}; }
//   };
//
// and gets reading (strict: a missing required key, a wrong kind or an unknown enumeration
// text fails with the JSON path), writing (keys sorted, absent optionals left out), `==` and
// `qHash` from that one list. `field` is required unless its type is std::optional (then a
// missing key or null reads as absent); `fieldOr` keeps the member's default when the key is
// missing or null.

#include "model/core/Labelled.h"
#include "model/core/RecordList.h"

#include <QByteArray>
#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// A stored file (or part of one) that can't be read; `path` names the JSON value.
class DecodeError : public std::runtime_error {
public:
    DecodeError(const QString& path, const QString& reason);
    QString path;
    QString reason;
    // "invoices[3].lines[0].unitPrice: the value is missing" (or the reason alone at the root).
    QString message() const;
};

// A value that can't be written (a number that is not finite, a date that was never set).
class EncodeError : public std::runtime_error {
public:
    explicit EncodeError(const QString& reason);
    QString reason;
};

namespace Json {

using Value = simdjson::dom::element;
using PrettyWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;
using CompactWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The path of the value being read; turned into text only when reading fails.
class Path {
public:
    // Only the pointer is kept, not the text, so the key must outlive the Path, as string literals
    // do. The -1 is a filler, since a key part has no index.
    void pushKey(const char* key) { m_parts.push_back({key, -1}); }
    // A null key is what marks a part as a list index.
    void pushIndex(qsizetype index) { m_parts.push_back({nullptr, index}); }
    void pop() { m_parts.pop_back(); }
    QString toString() const;
    // Because this never returns, callers can use the value right after their check;
    // Codec<QUuid>::read, for one, dereferences its optional on the next line.
    [[noreturn]] void fail(const QString& reason) const;

private:
    struct Part {
        const char* key;
        qsizetype index;
    };
    std::vector<Part> m_parts;
};

// Ties a JSON key to a member pointer. The member's type M travels in the template, which is how
// the codec for a field is found without naming it in the record.
template <class C, class M> struct Field {
    const char* key;
    M C::*member;
    // Says that a missing or null key leaves the member as it was constructed. It has no effect on
    // an optional member, which readField checks for first.
    bool defaulted;
};

template <class C, class M> constexpr Field<C, M> field(const char* key, M C::*member) {
    return {key, member, false};
}
template <class C, class M> constexpr Field<C, M> fieldOr(const char* key, M C::*member) {
    return {key, member, true};
}

// Lets readField and writeField choose at compile time between leaving a field out and requiring
// it.
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

// Having a static fields() is all that makes a type a record: it then matches the record codec and
// the == and qHash at the end.
template <class T>
concept Record = requires { T::fields(); };

// Text compares under canonical equivalence; only text that can hold combining marks pays for
// normalising.
bool mayNeedNormalising(const QString& text);
// An accented e can be one code point, U+00E9, or a plain e followed by U+0301. The two differ in
// the first comparison, and become equal once both are brought to form C.
inline bool textEqual(const QString& a, const QString& b) {
    if (a == b)
        return true;
    if (!mayNeedNormalising(a) && !mayNeedNormalising(b))
        return false;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}
// Must agree with textEqual: texts that are equal there need the same hash, so the composed form
// is hashed. Text that skips this step has to be in form C already.
inline size_t textHash(const QString& text, size_t seed) {
    return mayNeedNormalising(text) ? qHash(text.normalized(QString::NormalizationForm_C), seed)
                                    : qHash(text, seed);
}

std::optional<QDateTime> parseDate(std::string_view text);
QByteArray formatDate(const QDateTime& date); // 2024-03-05T14:07:00Z
std::optional<QUuid> parseUuid(std::string_view text);
QByteArray formatUuid(const QUuid& id);       // upper-case, no braces

// Declared without a body, so a field of a type that has no codec fails to compile. Enable is the
// hook by which the enumeration and record codecs below match a whole family of types.
template <class T, class Enable = void> struct Codec;

std::string_view readString(Value value, Path& path);

template <class W> void writeString(W& w, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    w.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

template <> struct Codec<QString> {
    static QString read(Value v, Path& path) {
        const std::string_view s = readString(v, path);
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    template <class W> static void write(W& w, const QString& s) { writeString(w, s); }
    static bool equal(const QString& a, const QString& b) { return textEqual(a, b); }
    static size_t hash(const QString& s, size_t seed) { return textHash(s, seed); }
};

template <> struct Codec<bool> {
    static bool read(Value v, Path& path) {
        bool out = false;
        // get returns an error code, and zero means success, so a true condition here is the
        // failure. The other get calls in these codecs work the same way.
        if (v.get_bool().get(out))
            path.fail(QStringLiteral("expected true or false"));
        return out;
    }
    template <class W> static void write(W& w, bool b) { w.Bool(b); }
    static bool equal(bool a, bool b) { return a == b; }
    static size_t hash(bool b, size_t seed) { return qHash(b, seed); }
};

qint64 readWholeNumber(Value v, Path& path, qint64 min, qint64 max);

template <> struct Codec<int> {
    static int read(Value v, Path& path) {
        // Passing the limits of int is what lets the cast keep the value: a number such as
        // 3000000000 lies outside them.
        return int(readWholeNumber(v, path, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    template <class W> static void write(W& w, int n) { w.Int(n); }
    static bool equal(int a, int b) { return a == b; }
    static size_t hash(int n, size_t seed) { return qHash(n, seed); }
};

template <> struct Codec<qint64> {
    static qint64 read(Value v, Path& path) {
        return readWholeNumber(v, path, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    }
    template <class W> static void write(W& w, qint64 n) { w.Int64(n); }
    static bool equal(qint64 a, qint64 b) { return a == b; }
    static size_t hash(qint64 n, size_t seed) { return qHash(n, seed); }
};

template <> struct Codec<double> {
    static double read(Value v, Path& path) {
        double out = 0;
        if (v.get_double().get(out))
            path.fail(QStringLiteral("expected a number"));
        return out;
    }
    template <class W> static void write(W& w, double d) {
        // JSON has no form for NaN or infinity, so the save is given up instead of writing a
        // document that can't be read back.
        if (!std::isfinite(d) || !w.Double(d))
            throw EncodeError(QStringLiteral("a number is not finite"));
    }
    static bool equal(double a, double b) { return a == b; } // 0 == -0; NaN equals nothing
    // 0 and -0 compare equal but have different bits, so both are hashed as 0.0 to keep equal
    // numbers on equal hashes.
    static size_t hash(double d, size_t seed) { return qHash(d == 0 ? 0.0 : d, seed); }
};

template <> struct Codec<QUuid> {
    static QUuid read(Value v, Path& path) {
        const auto id = parseUuid(readString(v, path));
        if (!id)
            path.fail(QStringLiteral("expected a UUID"));
        return *id;
    }
    template <class W> static void write(W& w, const QUuid& id) {
        const QByteArray text = formatUuid(id);
        w.String(text.constData(), rapidjson::SizeType(text.size()));
    }
    static bool equal(const QUuid& a, const QUuid& b) { return a == b; }
    static size_t hash(const QUuid& id, size_t seed) { return qHash(id, seed); }
};

template <> struct Codec<QDateTime> {
    static QDateTime read(Value v, Path& path) {
        const auto date = parseDate(readString(v, path));
        if (!date)
            path.fail(QStringLiteral("expected an ISO 8601 date"));
        return *date;
    }
    template <class W> static void write(W& w, const QDateTime& date) {
        const QByteArray text = formatDate(date);
        w.String(text.constData(), rapidjson::SizeType(text.size()));
    }
    // Two invalid dates are equal, and an invalid one never equals a valid one. Valid dates
    // compare as instants, whatever their zone: 14:00 UTC equals 15:00 at an offset of one hour.
    static bool equal(const QDateTime& a, const QDateTime& b) {
        if (!a.isValid() || !b.isValid())
            return a.isValid() == b.isValid();
        return a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch();
    }
    // Follows equal: all invalid dates share one value, and valid ones hash their instant, not
    // their zone.
    static size_t hash(const QDateTime& date, size_t seed) {
        return qHash(date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), seed);
    }
};

template <> struct Codec<QByteArray> {
    static QByteArray read(Value v, Path& path) {
        const std::string_view s = readString(v, path);
        // fromRawData wraps the bytes without copying them, which is enough because decoding
        // builds a new array. The abort option makes a bad character an error; by default Qt would
        // skip it and return other bytes.
        auto result = QByteArray::fromBase64Encoding(QByteArray::fromRawData(s.data(), qsizetype(s.size())),
                                                     QByteArray::AbortOnBase64DecodingErrors);
        if (!result)
            path.fail(QStringLiteral("expected Base64 text"));
        return *result;
    }
    template <class W> static void write(W& w, const QByteArray& bytes) {
        const QByteArray text = bytes.toBase64();
        w.String(text.constData(), rapidjson::SizeType(text.size()));
    }
    static bool equal(const QByteArray& a, const QByteArray& b) { return a == b; }
    static size_t hash(const QByteArray& b, size_t seed) { return qHash(b, seed); }
};

// An enumeration is stored as its raw text, so the numbers behind the enumerators never reach the
// document and their order can change without touching stored data. Changing a raw text does break
// stored data, since read refuses a text it doesn't know.
template <class E> struct Codec<E, std::enable_if_t<Labelled<E>>> {
    static E read(Value v, Path& path) {
        const std::string_view s = readString(v, path);
        const auto value = fromRaw<E>(s);
        if (!value)
            path.fail(QStringLiteral("\"%1\" is not one of the stored values").arg(QString::fromUtf8(s.data(), qsizetype(s.size()))));
        return *value;
    }
    template <class W> static void write(W& w, E e) { writeString(w, rawValue(e)); }
    static bool equal(E a, E b) { return a == b; }
    static size_t hash(E e, size_t seed) { return qHash(static_cast<int>(e), seed); }
};

template <class T> struct Codec<std::optional<T>> {
    static std::optional<T> read(Value v, Path& path) {
        if (v.is_null())
            return std::nullopt;
        return Codec<T>::read(v, path);
    }
    // The null matters inside lists, where a position can't be left out. Optional record fields
    // don't get here when absent, because writeField returns before writing the key.
    template <class W> static void write(W& w, const std::optional<T>& value) {
        if (value)
            Codec<T>::write(w, *value);
        else
            w.Null();
    }
    static bool equal(const std::optional<T>& a, const std::optional<T>& b) {
        if (a.has_value() != b.has_value())
            return false;
        // Both are present or both absent by now, so an empty a means two absent values, which are
        // equal.
        return !a || Codec<T>::equal(*a, *b);
    }
    static size_t hash(const std::optional<T>& value, size_t seed) {
        // Presence is mixed in before the value, so an absent value also takes part in the hash.
        seed = qHash(value.has_value(), seed);
        return value ? Codec<T>::hash(*value, seed) : seed;
    }
};

template <class T> struct Codec<QList<T>> {
    // Each element is read with its index on the path, which gives failures such as
    // "contacts[2].email". If a read throws, the pop is skipped, which does no harm: decode owns
    // the Path and drops it as the exception passes.
    static QList<T> read(Value v, Path& path) {
        simdjson::dom::array array;
        if (v.get_array().get(array))
            path.fail(QStringLiteral("expected a list"));
        QList<T> out;
        out.reserve(qsizetype(array.size()));
        qsizetype index = 0;
        for (Value element : array) {
            path.pushIndex(index++);
            out.append(Codec<T>::read(element, path));
            path.pop();
        }
        return out;
    }
    template <class W> static void write(W& w, const QList<T>& list) {
        w.StartArray();
        for (const T& element : list)
            Codec<T>::write(w, element);
        w.EndArray();
    }
    static bool equal(const QList<T>& a, const QList<T>& b) {
        if (a.size() != b.size())
            return false;
        // QList copies share their storage until one is changed, so the same pointer with the same
        // size means the same elements, and the walk below can be skipped.
        if (a.constData() == b.constData())
            return true; // shared copy
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!Codec<T>::equal(a[i], b[i]))
                return false;
        return true;
    }
    static size_t hash(const QList<T>& list, size_t seed) {
        // The size goes in first and each element's hash seeds the next, so the order of the
        // elements counts, as it does in equal.
        seed = qHash(list.size(), seed);
        for (const T& element : list)
            seed = Codec<T>::hash(element, seed);
        return seed;
    }
};

// Reads and writes the same JSON array as the QList codec, so a member can move between the two
// list types without changing the document. The difference lies in equal, which can skip single
// elements.
template <class T> struct Codec<RecordList<T>> {
    static RecordList<T> read(Value v, Path& path) {
        simdjson::dom::array array;
        if (v.get_array().get(array))
            path.fail(QStringLiteral("expected a list"));
        RecordList<T> out;
        out.reserve(qsizetype(array.size()));
        qsizetype index = 0;
        for (Value element : array) {
            path.pushIndex(index++);
            out.append(Codec<T>::read(element, path));
            path.pop();
        }
        return out;
    }
    template <class W> static void write(W& w, const RecordList<T>& list) {
        w.StartArray();
        for (const T& element : list)
            Codec<T>::write(w, element);
        w.EndArray();
    }
    static bool equal(const RecordList<T>& a, const RecordList<T>& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!a.sharesWith(i, b, i) && !Codec<T>::equal(a[i], b[i]))
                return false;
        return true;
    }
    static size_t hash(const RecordList<T>& list, size_t seed) {
        seed = qHash(list.size(), seed);
        for (const T& element : list)
            seed = Codec<T>::hash(element, seed);
        return seed;
    }
};

template <class T> using FieldsOf = decltype(T::fields());
template <class T> constexpr size_t fieldCount = std::tuple_size_v<FieldsOf<T>>;

// The plain type of the field at position I, with const and reference removed, since codecs are
// specialised on plain types.
template <class T, size_t I> using MemberOf =
    std::remove_cvref_t<decltype(std::declval<const T&>().*(std::get<I>(T::fields()).member))>;

// Holds the write order of record type T for writer W as a table of keys and functions. Fields
// have different types, so each gets its own writeField instance behind one common function
// pointer type.
template <class T, class W> struct RecordWriter {
    using WriteFn = void (*)(W&, const T&);
    struct Entry {
        const char* key;
        WriteFn write;
    };

    static const std::vector<Entry>& sorted() {
        // Built and sorted on the first write and then reused for each later record of this type;
        // the language makes the setup of a static local thread-safe.
        static const std::vector<Entry> table = [] {
            std::vector<Entry> entries;
            build(entries, std::make_index_sequence<fieldCount<T>>{});
            // Sorts by byte value, so capitals come before small letters. An Activity, declared as
            // id, date, kind, summary, authorId, is written as authorId, date, id, kind, summary.
            std::sort(entries.begin(), entries.end(),
                      [](const Entry& a, const Entry& b) { return std::strcmp(a.key, b.key) < 0; });
            return entries;
        }();
        return table;
    }

    // The fold adds one entry per index in declaration order; sorted() puts them into key order
    // afterwards.
    template <size_t... I> static void build(std::vector<Entry>& entries, std::index_sequence<I...>) {
        (entries.push_back({std::get<I>(T::fields()).key, &writeField<I>}), ...);
    }

    template <size_t I> static void writeField(W& w, const T& record) {
        const auto f = std::get<I>(T::fields());
        using M = MemberOf<T, I>;
        const M& value = record.*(f.member);
        if constexpr (IsOptional<M>::value) {
            // Returns before the key is written: a key with no value after it would make the JSON
            // invalid. A present value goes straight to the inner type's codec.
            if (!value)
                return;
            w.Key(f.key);
            Codec<typename M::value_type>::write(w, *value);
        } else {
            w.Key(f.key);
            Codec<M>::write(w, value);
        }
    }
};

template <class T> struct Codec<T, std::enable_if_t<Record<T>>> {
    static T read(Value v, Path& path) {
        simdjson::dom::object object;
        if (v.get_object().get(object))
            path.fail(QStringLiteral("expected an object"));
        // The braces give members their declared defaults, which is what a fieldOr field keeps
        // when its key is missing.
        T out{};
        // Fields are read in the order of fields(), not that of the document, so with several bad
        // values the first one listed is reported. Keys that fields() doesn't list are never
        // looked up and so are ignored.
        std::apply([&](const auto&... f) { (readField(object, out, f, path), ...); }, T::fields());
        return out;
    }

    // A missing key and a null are treated alike: an optional becomes absent, a fieldOr member
    // keeps its default, and the rest fail. A default in the struct is not enough: Activity's kind
    // starts as call, yet it is listed with field, so a document without it is refused.
    template <class M> static void readField(simdjson::dom::object& object, T& out, const Field<T, M>& f, Path& path) {
        Value element;
        // The order matters: element is set only if at_key succeeds, so is_null must come second.
        if (object.at_key(f.key).get(element) || element.is_null()) {
            if constexpr (IsOptional<M>::value) {
                out.*(f.member) = std::nullopt;
            } else if (!f.defaulted) {
                // The key goes on the path before failing, so the message names the missing field
                // and not just the record around it.
                path.pushKey(f.key);
                path.fail(QStringLiteral("the value is missing"));
            }
            return;
        }
        path.pushKey(f.key);
        out.*(f.member) = Codec<M>::read(element, path);
        path.pop();
    }

    template <class W> static void write(W& w, const T& record) {
        w.StartObject();
        for (const auto& entry : RecordWriter<T, W>::sorted())
            entry.write(w, record);
        w.EndObject();
    }

    static bool equal(const T& a, const T& b) {
        return std::apply(
            [&](const auto&... f) {
                // Stops at the first field that differs, so cheap fields that often differ are
                // best listed early.
                return (fieldEqual(a.*(f.member), b.*(f.member)) && ...);
            },
            T::fields());
    }
    // Exists so that the compiler can work out M from the arguments and pick the codec; fieldHash
    // does the same for hashing.
    template <class M> static bool fieldEqual(const M& a, const M& b) { return Codec<M>::equal(a, b); }

    static size_t hash(const T& record, size_t seed) {
        // Each field's hash becomes the seed of the next, so the result depends on the order in
        // fields(). It covers the same fields as equal, so a member left out of fields() counts in
        // neither.
        std::apply([&](const auto&... f) { ((seed = fieldHash(record.*(f.member), seed)), ...); }, T::fields());
        return seed;
    }
    template <class M> static size_t fieldHash(const M& value, size_t seed) { return Codec<M>::hash(value, seed); }
};

// Parses a whole JSON document into a T. Throws DecodeError.
simdjson::dom::element parseDocument(simdjson::dom::parser& parser, const QByteArray& bytes);

template <class T> T decode(const QByteArray& bytes) {
    // The parser owns the memory that root points into, so it must live until the read is done.
    // The returned record keeps nothing of it, as the codecs copy texts and bytes out.
    simdjson::dom::parser parser;
    const Value root = parseDocument(parser, bytes);
    Path path;
    return Codec<T>::read(root, path);
}

// Writes a T pretty printed with sorted keys. Throws EncodeError.
template <class T> QByteArray encode(const T& value) {
    // The writer keeps a reference to the buffer, so the buffer must be declared first and outlive
    // it.
    rapidjson::StringBuffer buffer;
    PrettyWriter writer(buffer);
    writer.SetIndent(' ', 2);
    Codec<T>::write(writer, value);
    // Copies the text out, because the buffer is freed on return. The size is passed along, so the
    // text isn't measured up to a zero byte.
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

// The same on one line, for records kept as bytes inside the workspace.
template <class T> QByteArray encodeCompact(const T& value) {
    rapidjson::StringBuffer buffer;
    CompactWriter writer(buffer);
    // Goes through the same codecs as encode, so both forms hold the same keys in the same order
    // and decode reads either.
    Codec<T>::write(writer, value);
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

} // namespace Json

using Json::field;
using Json::fieldOr;

// Equality and hashing of every record by the shared rules.
template <Json::Record T> bool operator==(const T& a, const T& b) {
    return Json::Codec<T>::equal(a, b);
}
// QHash and QSet need equal records to have equal hashes. That holds as long as each codec's hash
// ignores whatever its equal ignores, so the two must be changed together.
template <Json::Record T> size_t qHash(const T& record, size_t seed = 0) {
    return Json::Codec<T>::hash(record, seed);
}
