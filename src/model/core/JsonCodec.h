#pragma once

// The JSON reading and writing of every field type and record: simdjson reads, RapidJSON
// writes. Only the codec's own source files (and tests of its inner workings) include this;
// everyone else calls the declarations in model/core/Json.h.
//
// Reading is strict: a missing required key, a wrong kind or an unknown enumeration text fails
// with the JSON path. Writing sorts keys and leaves absent optionals out.

#include "model/core/Fields.h"
#include "model/core/Json.h"
#include "model/core/RecordList.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace Json {

using Value = simdjson::dom::element;
using PrettyWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;
using CompactWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The path of the value being read; turned into text only when reading fails.
class Path {
public:
    void pushKey(const char* key) { m_parts.push_back({key, -1}); }
    void pushIndex(qsizetype index) { m_parts.push_back({nullptr, index}); }
    void pop() { m_parts.pop_back(); }
    QString toString() const;
    [[noreturn]] void fail(const QString& reason) const;

private:
    struct Part {
        const char* key;
        qsizetype index;
    };
    std::vector<Part> m_parts;
};

std::optional<QDateTime> parseDate(std::string_view text);
QByteArray formatDate(const QDateTime& date); // 2024-03-05T14:07:00Z
std::optional<QUuid> parseUuid(std::string_view text);
QByteArray formatUuid(const QUuid& id);       // upper-case, no braces

// `read(value, path)` and `write(writer, value)` of one field type.
template <class T, class Enable = void> struct Codec;

std::string_view readString(Value value, Path& path);

template <class W> void writeString(W& w, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    w.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

// Text that parses into a T, or fails with `expected`.
template <class T>
T readParsed(Value v, Path& path, std::optional<T> (*parse)(std::string_view), const QString& expected) {
    const auto value = parse(readString(v, path));
    if (!value)
        path.fail(expected);
    return *value;
}

template <class W> void writeBytes(W& w, const QByteArray& text) {
    w.String(text.constData(), rapidjson::SizeType(text.size()));
}

template <> struct Codec<QString> {
    static QString read(Value v, Path& path) {
        const std::string_view s = readString(v, path);
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    template <class W> static void write(W& w, const QString& s) { writeString(w, s); }
};

template <> struct Codec<bool> {
    static bool read(Value v, Path& path) {
        bool out = false;
        if (v.get_bool().get(out))
            path.fail(QStringLiteral("expected true or false"));
        return out;
    }
    template <class W> static void write(W& w, bool b) { w.Bool(b); }
};

qint64 readWholeNumber(Value v, Path& path, qint64 min, qint64 max);

template <> struct Codec<int> {
    static int read(Value v, Path& path) {
        return int(
            readWholeNumber(v, path, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    template <class W> static void write(W& w, int n) { w.Int(n); }
};

template <> struct Codec<qint64> {
    static qint64 read(Value v, Path& path) {
        return readWholeNumber(v, path, std::numeric_limits<qint64>::min(),
                               std::numeric_limits<qint64>::max());
    }
    template <class W> static void write(W& w, qint64 n) { w.Int64(n); }
};

template <> struct Codec<double> {
    static double read(Value v, Path& path) {
        double out = 0;
        if (v.get_double().get(out))
            path.fail(QStringLiteral("expected a number"));
        return out;
    }
    template <class W> static void write(W& w, double d) {
        if (!std::isfinite(d) || !w.Double(d))
            throw EncodeError(QStringLiteral("a number is not finite"));
    }
};

template <> struct Codec<QUuid> {
    static QUuid read(Value v, Path& path) {
        return readParsed(v, path, parseUuid, QStringLiteral("expected a UUID"));
    }
    template <class W> static void write(W& w, const QUuid& id) { writeBytes(w, formatUuid(id)); }
};

template <> struct Codec<QDateTime> {
    static QDateTime read(Value v, Path& path) {
        return readParsed(v, path, parseDate, QStringLiteral("expected an ISO 8601 date"));
    }
    template <class W> static void write(W& w, const QDateTime& date) { writeBytes(w, formatDate(date)); }
};

template <> struct Codec<QByteArray> {
    static QByteArray read(Value v, Path& path) {
        const std::string_view s = readString(v, path);
        auto result = QByteArray::fromBase64Encoding(QByteArray::fromRawData(s.data(), qsizetype(s.size())),
                                                     QByteArray::AbortOnBase64DecodingErrors);
        if (!result)
            path.fail(QStringLiteral("expected Base64 text"));
        return *result;
    }
    template <class W> static void write(W& w, const QByteArray& bytes) { writeBytes(w, bytes.toBase64()); }
};

template <class E> struct Codec<E, std::enable_if_t<Labelled<E>>> {
    static E read(Value v, Path& path) {
        const std::string_view s = readString(v, path);
        const auto value = fromRaw<E>(s);
        if (!value)
            path.fail(QStringLiteral("\"%1\" is not one of the stored values")
                          .arg(QString::fromUtf8(s.data(), qsizetype(s.size()))));
        return *value;
    }
    template <class W> static void write(W& w, E e) { writeString(w, rawValue(e)); }
};

template <class T> struct Codec<std::optional<T>> {
    static std::optional<T> read(Value v, Path& path) {
        if (v.is_null())
            return std::nullopt;
        return Codec<T>::read(v, path);
    }
    template <class W> static void write(W& w, const std::optional<T>& value) {
        if (value)
            Codec<T>::write(w, *value);
        else
            w.Null();
    }
};

// Any list that can reserve(), append() and be iterated: a JSON array of its elements.
template <class L, class E = typename L::value_type> struct ListCodec {
    static L read(Value v, Path& path) {
        simdjson::dom::array array;
        if (v.get_array().get(array))
            path.fail(QStringLiteral("expected a list"));
        L out;
        out.reserve(qsizetype(array.size()));
        qsizetype index = 0;
        for (Value element : array) {
            path.pushIndex(index++);
            out.append(Codec<E>::read(element, path));
            path.pop();
        }
        return out;
    }
    template <class W> static void write(W& w, const L& list) {
        w.StartArray();
        for (const E& element : list)
            Codec<E>::write(w, element);
        w.EndArray();
    }
};

template <class T> struct Codec<QList<T>> : ListCodec<QList<T>> {};
template <class T> struct Codec<RecordList<T>> : ListCodec<RecordList<T>> {};

template <class T, size_t I>
using MemberOf = std::remove_cvref_t<decltype(std::declval<const T&>().*(fieldAt<I>(T::fields()).member))>;

template <class T, class W> struct RecordWriter {
    using WriteFn = void (*)(W&, const T&);
    struct Entry {
        const char* key;
        WriteFn write;
    };

    static const std::vector<Entry>& sorted() {
        static const std::vector<Entry> table = [] {
            std::vector<Entry> entries;
            build(entries, std::make_index_sequence<fieldCount<T>>{});
            std::sort(entries.begin(), entries.end(),
                      [](const Entry& a, const Entry& b) { return std::strcmp(a.key, b.key) < 0; });
            return entries;
        }();
        return table;
    }

    template <size_t... I> static void build(std::vector<Entry>& entries, std::index_sequence<I...>) {
        const auto fields = T::fields();
        (entries.push_back({fieldAt<I>(fields).key, &writeField<I>}), ...);
    }

    template <size_t I> static void writeField(W& w, const T& record) {
        const auto f = fieldAt<I>(T::fields());
        using M = MemberOf<T, I>;
        const M& value = record.*(f.member);
        if constexpr (IsOptional<M>::value) {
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
        T out{};
        withFields<T>([&](const auto&... f) { (readField(object, out, f, path), ...); });
        return out;
    }

    template <class M>
    static void readField(simdjson::dom::object& object, T& out, const Field<T, M>& f, Path& path) {
        Value element;
        if (object.at_key(f.key).get(element) || element.is_null()) {
            if constexpr (IsOptional<M>::value) {
                out.*(f.member) = std::nullopt;
            } else if (!f.defaulted) {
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
};

// Parses a whole JSON document. Throws DecodeError.
simdjson::dom::element parseDocument(simdjson::dom::parser& parser, const QByteArray& bytes);

template <class T> T decode(const QByteArray& bytes) {
    simdjson::dom::parser parser;
    const Value root = parseDocument(parser, bytes);
    Path path;
    return Codec<T>::read(root, path);
}

inline QByteArray bytesOf(const rapidjson::StringBuffer& buffer) {
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

// A RapidJSON output stream that writes straight into a QByteArray through a small buffer, so
// a workspace is held once while it is written, not twice.
class ByteArrayStream {
public:
    using Ch = char;
    explicit ByteArrayStream(QByteArray& out) : m_out(out) {}
    void Put(char c) {
        if (m_used == qsizetype(sizeof m_buffer))
            Flush();
        m_buffer[m_used++] = c;
    }
    void Flush() {
        m_out.append(m_buffer, m_used);
        m_used = 0;
    }

private:
    QByteArray& m_out;
    char m_buffer[16384];
    qsizetype m_used = 0;
};

template <class T> QByteArray encode(const T& value) {
    QByteArray out;
    ByteArrayStream stream(out);
    rapidjson::PrettyWriter<ByteArrayStream> writer(stream);
    writer.SetIndent(' ', 2);
    Codec<T>::write(writer, value);
    stream.Flush();
    return out;
}

template <class T> QByteArray encodeCompact(const T& value) {
    rapidjson::StringBuffer buffer;
    CompactWriter writer(buffer);
    Codec<T>::write(writer, value);
    return bytesOf(buffer);
}

} // namespace Json

// Instantiates the three entry points of Json.h for one type, in one codec source file.
#define TAMREL_JSON_CODEC(T)                                                                                 \
    template T Json::decode<T>(const QByteArray&);                                                           \
    template QByteArray Json::encode<T>(const T&);                                                           \
    template QByteArray Json::encodeCompact<T>(const T&);
