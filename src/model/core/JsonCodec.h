#pragma once

// The JSON reading and writing of every field type and record: simdjson reads, RapidJSON
// writes. Only the codec's own source files (and tests of its inner workings) include this;
// everyone else calls the declarations in model/core/Json.h.
//
// Reading is strict: a missing required key, a wrong kind or an unknown enumeration text fails
// with the JSON path. Writing sorts keys and leaves absent optionals out.

#include "model/core/Fields.h"
#include "model/core/Json.h"
#include "model/core/PageBuffer.h"
#include "model/core/RecordList.h"

#include <QIODevice>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Json {

using Value = simdjson::ondemand::value;
using PrettyWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;
using CompactWriter = rapidjson::Writer<rapidjson::StringBuffer>;

class DocumentReader;

// The path of the value being read; turned into text only when reading fails.
class Path {
public:
    Path() = default;
    explicit Path(DocumentReader* reader) : m_reader(reader) {}
    void pushKey(const char* key) { push({key, -1}); }
    void pushIndex(qsizetype index) { push({nullptr, index}); }
    void pop() { --m_depth; }
    QString toString() const;
    [[noreturn]] void fail(const QString& reason) const;
    // The text as a QString; within a whole document's reading, short texts read before are shared.
    QString text(std::string_view utf8);
    // After each element of a list: once a record of the document's own lists is read, the
    // reader may give back the bytes before it (nothing behind the reading is read again).
    void elementRead() {
        if (m_reader && m_depth == 1)
            releasePassed();
    }

private:
    void releasePassed();

    struct Part {
        const char* key;
        qsizetype index;
    };
    // Parts above the depth are kept for the next push: reading pushes and pops for every field.
    void push(Part part) {
        if (m_depth == m_parts.size()) [[unlikely]]
            grow();
        m_parts[m_depth++] = part;
    }
    [[gnu::noinline]] void grow() { m_parts.resize(m_parts.size() + 8); }

    std::vector<Part> m_parts;
    size_t m_depth = 0;
    DocumentReader* m_reader = nullptr;
};

// A fault of the JSON text itself, found while reading it.
[[noreturn]] void failInvalid(simdjson::error_code error);

std::optional<QDateTime> parseDate(std::string_view text);
QByteArray formatDate(const QDateTime& date); // 2024-03-05T14:07:00Z
// The same text into `out` (dateTextCapacity bytes), without an allocation; its length.
constexpr size_t dateTextCapacity = 32;
size_t formatDate(const QDateTime& date, char* out);
std::optional<QUuid> parseUuid(std::string_view text);
QByteArray formatUuid(const QUuid& id); // upper-case, no braces
constexpr size_t uuidTextSize = 36;
void formatUuid(const QUuid& id, char* out); // uuidTextSize bytes

// `read(value, path)` and `write(writer, value)` of one field type.
template <class T, class Enable = void> struct Codec;

std::string_view readString(Value value, Path& path);
std::string_view readKey(simdjson::ondemand::field& field);

// Text that needs no escaping, already in quotes, goes out as it stands: the writer's String()
// would look every character up in its escape table first.
template <class W> void writeQuoted(W& w, const char* quoted, size_t size) {
    w.RawValue(quoted, size, rapidjson::kStringType);
}

template <class W> void writeString(W& w, const QString& text) {
    // Most texts are short and plain ASCII: those are narrowed on the stack, not allocated.
    constexpr qsizetype shortText = 256;
    const qsizetype size = text.size();
    if (size <= shortText) {
        char quoted[shortText + 2];
        const QChar* units = text.constData();
        bool plain = true;
        qsizetype i = 0;
        for (; i < size && units[i].unicode() < 0x80; ++i) {
            const char c = char(units[i].unicode());
            plain = plain && c >= 0x20 && c != '"' && c != '\\';
            quoted[i + 1] = c;
        }
        if (i == size && plain) {
            quoted[0] = quoted[size + 1] = '"';
            writeQuoted(w, quoted, size_t(size) + 2);
            return;
        }
        if (i == size) {
            w.String(quoted + 1, rapidjson::SizeType(size));
            return;
        }
    }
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
    static QString read(Value v, Path& path) { return path.text(readString(v, path)); }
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
    template <class W> static void write(W& w, const QUuid& id) {
        char quoted[uuidTextSize + 2];
        formatUuid(id, quoted + 1);
        quoted[0] = quoted[uuidTextSize + 1] = '"';
        writeQuoted(w, quoted, uuidTextSize + 2);
    }
};

template <> struct Codec<QDateTime> {
    static QDateTime read(Value v, Path& path) {
        return readParsed(v, path, parseDate, QStringLiteral("expected an ISO 8601 date"));
    }
    template <class W> static void write(W& w, const QDateTime& date) {
        char quoted[dateTextCapacity + 2];
        const size_t size = formatDate(date, quoted + 1);
        quoted[0] = quoted[size + 1] = '"';
        writeQuoted(w, quoted, size + 2);
    }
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

bool readNull(Value& v, Path& path);

template <class T> struct Codec<std::optional<T>> {
    static std::optional<T> read(Value v, Path& path) {
        if (readNull(v, path))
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
        simdjson::ondemand::array array;
        if (v.get_array().get(array))
            path.fail(QStringLiteral("expected a list"));
        L out;
        // Counting first costs a skim of the array but no list grows past its size.
        size_t count = 0;
        if (const auto error = array.count_elements().get(count))
            failInvalid(error);
        out.reserve(qsizetype(count));
        qsizetype index = 0;
        for (auto element : array) {
            if (const auto error = element.error())
                failInvalid(error);
            Value value = std::move(element).value_unsafe();
            path.pushIndex(index++);
            out.append(Codec<E>::read(value, path));
            path.pop();
            path.elementRead();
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
    using WriteFn = void (*)(W&, const T&, std::string_view quotedKey);
    struct Entry {
        std::string_view key;
        std::string quotedKey; // keys are names of ours that need no escaping
        WriteFn write;
    };

    static const std::vector<Entry>& sorted() {
        static const std::vector<Entry> table = [] {
            std::vector<Entry> entries;
            build(entries, std::make_index_sequence<fieldCount<T>>{});
            std::sort(entries.begin(), entries.end(),
                      [](const Entry& a, const Entry& b) { return a.key < b.key; });
            return entries;
        }();
        return table;
    }

    template <size_t... I> static void build(std::vector<Entry>& entries, std::index_sequence<I...>) {
        const auto fields = T::fields();
        (entries.push_back(
             {fieldAt<I>(fields).key, '"' + std::string(fieldAt<I>(fields).key) + '"', &writeField<I>}),
         ...);
    }

    template <size_t I> static void writeField(W& w, const T& record, std::string_view quotedKey) {
        using M = MemberOf<T, I>;
        const M& value = record.*(fieldAt<I>(T::fields()).member);
        if constexpr (IsOptional<M>::value) {
            if (!value)
                return;
            writeQuoted(w, quotedKey.data(), quotedKey.size());
            Codec<typename M::value_type>::write(w, *value);
        } else {
            writeQuoted(w, quotedKey.data(), quotedKey.size());
            Codec<M>::write(w, value);
        }
    }
};

// Reads one record's fields in the order the text has them: each key is looked up in a table
// sorted by key, unknown keys are skipped, and a field left unread is then missing.
template <class T> struct RecordReader {
    using ReadFn = void (*)(Value&, T&, Path&);
    struct Entry {
        std::string_view key; // of a literal, so data() ends in a NUL
        ReadFn read;
        size_t index;
    };
    static constexpr size_t count = fieldCount<T>;

    static const std::vector<Entry>& sorted() {
        static const std::vector<Entry> table = [] {
            std::vector<Entry> entries;
            build(entries, std::make_index_sequence<count>{});
            std::sort(entries.begin(), entries.end(),
                      [](const Entry& a, const Entry& b) { return a.key < b.key; });
            return entries;
        }();
        return table;
    }

    template <size_t... I> static void build(std::vector<Entry>& entries, std::index_sequence<I...>) {
        const auto fields = T::fields();
        (entries.push_back({fieldAt<I>(fields).key, &readField<I>, I}), ...);
    }

    // The codec writes keys in the table's order, so the look starts after the last key found
    // (`next`) and passes over the absent ones; keys in another order are searched for.
    static const Entry* find(std::string_view key, size_t& next) {
        const auto& table = sorted();
        for (size_t i = next; i < table.size(); ++i) {
            const int order = table[i].key.compare(key);
            if (order == 0) {
                next = i + 1;
                return &table[i];
            }
            if (order > 0)
                break;
        }
        const auto it = std::lower_bound(table.begin(), table.end(), key,
                                         [](const Entry& e, std::string_view k) { return e.key < k; });
        if (it == table.end() || it->key != key)
            return nullptr;
        next = size_t(it - table.begin()) + 1;
        return &*it;
    }

    template <size_t I> static void readField(Value& value, T& out, Path& path) {
        const auto f = fieldAt<I>(T::fields());
        using M = MemberOf<T, I>;
        out.*(f.member) = Codec<M>::read(value, path);
    }

    // A field that was absent or null: optional ones are emptied, defaulted ones keep their
    // default, any other fails.
    template <size_t... I>
    static void settleMissing(T& out, const std::array<bool, count>& read, Path& path,
                              std::index_sequence<I...>) {
        (settleOne<I>(out, read[I], path), ...);
    }
    template <size_t I> static void settleOne(T& out, bool wasRead, Path& path) {
        if (wasRead)
            return;
        const auto f = fieldAt<I>(T::fields());
        using M = MemberOf<T, I>;
        if constexpr (IsOptional<M>::value) {
            out.*(f.member) = std::nullopt;
        } else if (!f.defaulted) {
            path.pushKey(f.key);
            path.fail(QStringLiteral("the value is missing"));
        }
    }
};

// Defined apart from the class, so they are not inline: an `extern template` of them (see
// TAMREL_JSON_APART) then keeps a unit from compiling them again for inlining.
template <class T> struct Codec<T, std::enable_if_t<Record<T>>> {
    static T read(Value v, Path& path);
    template <class W> static void write(W& w, const T& record);
};

template <class T> T Codec<T, std::enable_if_t<Record<T>>>::read(Value v, Path& path) {
    using Reader = RecordReader<T>;
    simdjson::ondemand::object object;
    if (v.get_object().get(object))
        path.fail(QStringLiteral("expected an object"));
    T out{};
    std::array<bool, Reader::count> read{};
    std::array<bool, Reader::count> seen{};
    size_t next = 0;
    for (auto member : object) {
        if (const auto error = member.error())
            failInvalid(error);
        simdjson::ondemand::field field = std::move(member).value_unsafe();
        const std::string_view key = readKey(field);
        const auto* entry = Reader::find(key, next);
        // Unknown keys, and a key given twice after its first time, are passed over.
        if (!entry || seen[entry->index])
            continue;
        seen[entry->index] = true;
        Value value = field.value();
        path.pushKey(entry->key.data());
        if (!readNull(value, path)) {
            entry->read(value, out, path);
            read[entry->index] = true;
        }
        path.pop();
    }
    Reader::settleMissing(out, read, path, std::make_index_sequence<Reader::count>{});
    return out;
}

template <class T>
template <class W>
void Codec<T, std::enable_if_t<Record<T>>>::write(W& w, const T& record) {
    w.StartObject();
    for (const auto& entry : RecordWriter<T, W>::sorted())
        entry.write(w, record, entry.quotedKey);
    w.EndObject();
}

// Reads a whole JSON document as a T. The text is read where it lies when the bytes leave room
// for the parser's padding, else from a padded copy. Throws DecodeError.
class DocumentReader {
public:
    explicit DocumentReader(const QByteArray& bytes);
    // Reads the device's bytes, without the white space between tokens, into pages of the
    // reader's own, which go back to the system as the reading passes them: the text and the
    // records it becomes are never all held at once.
    explicit DocumentReader(QIODevice& device);
    ~DocumentReader();
    DocumentReader(const DocumentReader&) = delete;
    DocumentReader& operator=(const DocumentReader&) = delete;

    Value root();
    // Fails when anything but white space follows the root value.
    void finish();
    // Gives back the whole pages of the reader's own bytes before the reading's position.
    void releasePassed();
    // The text as a QString, sharing one made before for the same short text.
    QString sharedText(std::string_view utf8);

private:
    void start(const char* data, size_t size, size_t capacity);
    void startBytes(const QByteArray& bytes);

    simdjson::ondemand::parser m_parser;
    simdjson::padded_string m_copy;
    QByteArray m_bytes;
    char* m_pages = nullptr;
    size_t m_pagesSize = 0;
    const char* m_textReleased = nullptr;  // the reader's own pages handed back below this
    const char* m_indexReleased = nullptr; // simdjson's index pages handed back below this
    simdjson::ondemand::document m_document;
    // Short texts made so far, by hash (open addressing); a workspace repeats its currencies, units,
    // categories, notes and names thousands of times, and each copy would be a heap block.
    std::vector<QString> m_texts;
    std::vector<uint32_t> m_textHashes;
    size_t m_textCount = 0;
};

template <class T> T decodeDocument(DocumentReader& reader) {
    Path path(&reader);
    T out = Codec<T>::read(reader.root(), path);
    reader.finish();
    return out;
}

template <class T> T decode(const QByteArray& bytes) {
    DocumentReader reader(bytes);
    return decodeDocument<T>(reader);
}

template <class T> T decodeFrom(QIODevice& device) {
    DocumentReader reader(device);
    return decodeDocument<T>(reader);
}

inline QByteArray bytesOf(const rapidjson::StringBuffer& buffer) {
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

// A RapidJSON output stream that hands what it is given to `Sink` a buffer at a time: 16 KiB, or
// `capacity` when more.
template <class Sink> class ChunkStream {
public:
    using Ch = char;
    explicit ChunkStream(Sink sink, size_t capacity = 0) : m_sink(std::move(sink)) {
        if (capacity > m_capacity)
            enlarge(capacity);
    }
    ChunkStream(const ChunkStream&) = delete;
    ChunkStream& operator=(const ChunkStream&) = delete;
    void Put(char c) {
        if (m_used == m_capacity) [[unlikely]]
            Flush();
        m_data[m_used++] = c;
    }
    // Room for `count` more characters, which the writer then puts unchecked (PutUnsafe): a text
    // longer than the buffer gets a larger one.
    void Reserve(size_t count) {
        if (m_used + count > m_capacity) [[unlikely]]
            makeRoom(count);
    }
    void PutUnsafe(char c) { m_data[m_used++] = c; }
    // Out of line, so Put stays small enough to inline into the writer.
    [[gnu::noinline]] void Flush() {
        m_sink(m_data, qsizetype(m_used));
        m_used = 0;
    }

private:
    [[gnu::noinline]] void makeRoom(size_t count) {
        Flush();
        if (count > m_capacity)
            enlarge(count);
    }
    void enlarge(size_t capacity) {
        m_larger = PageBuffer(capacity);
        m_data = m_larger.data();
        m_capacity = capacity;
    }

    Sink m_sink;
    char m_buffer[16384];
    PageBuffer m_larger;
    char* m_data = m_buffer;
    size_t m_capacity = sizeof m_buffer;
    size_t m_used = 0;
};

// RapidJSON reserves room before a run of characters and then puts them unchecked; found by
// argument-dependent lookup in place of its generic forms, which check every character.
template <class Sink> void PutReserve(ChunkStream<Sink>& stream, size_t count) {
    stream.Reserve(count);
}
template <class Sink> void PutUnsafe(ChunkStream<Sink>& stream, char c) {
    stream.PutUnsafe(c);
}

// Where a pretty-printed document goes: one sink type for every record, so each record's writer
// is compiled once for it rather than once per caller.
struct ChunkSink {
    void* context;
    void (*put)(void* context, const char* data, qsizetype size);
    void operator()(const char* data, qsizetype size) const { put(context, data, size); }
};
using ChunkWriter = rapidjson::PrettyWriter<ChunkStream<ChunkSink>>;

template <class T> void encodeInto(ChunkSink sink, const T& value, size_t chunk = 0) {
    ChunkStream<ChunkSink> stream(sink, chunk);
    ChunkWriter writer(stream);
    writer.SetIndent(' ', 2);
    Codec<T>::write(writer, value);
    stream.Flush();
}

template <class T> QByteArray encode(const T& value) {
    QByteArray out;
    const auto append = [](void* context, const char* data, qsizetype size) {
        static_cast<QByteArray*>(context)->append(data, size);
    };
    encodeInto(ChunkSink{&out, append}, value);
    return out;
}

template <class T> bool encodeTo(QIODevice& device, const T& value) {
    struct Target {
        QIODevice* device;
        bool complete = true;
    } target{&device};
    const auto write = [](void* context, const char* data, qsizetype size) {
        auto* t = static_cast<Target*>(context);
        if (t->complete && t->device->write(data, size) != size)
            t->complete = false;
    };
    // A file given a workspace in small pieces takes twice as long to flush to disk at the end.
    constexpr size_t chunk = size_t(1) << 20;
    encodeInto(ChunkSink{&target, write}, value, chunk);
    return target.complete;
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

// A record's reading and its two writers, compiled in one codec source file of its family and
// only called from the others, so no one file compiles the whole workspace's codec.
#define TAMREL_JSON_RECORD_CODEC(prefix, T)                                                                 \
    prefix template T Json::Codec<T>::read(Json::Value, Json::Path&);                                         \
    prefix template void Json::Codec<T>::write<Json::ChunkWriter>(Json::ChunkWriter&, const T&);              \
    prefix template void Json::Codec<T>::write<Json::CompactWriter>(Json::CompactWriter&, const T&);

// The records compiled apart, each named once in its family's file: JsonClients.cpp,
// JsonProjects.cpp, JsonWork.cpp, JsonInvoices.cpp, JsonSettings.cpp.
#define TAMREL_JSON_APART(X)                                                                                 \
    X(Client)                                                                                                \
    X(Supplier)                                                                                              \
    X(TeamMember)                                                                                            \
    X(Project)                                                                                               \
    X(TaskItem)                                                                                              \
    X(Quote)                                                                                                 \
    X(Invoice)                                                                                               \
    X(RecurringInvoice)                                                                                      \
    X(Settings)                                                                                              \
    X(QuoteSettings)                                                                                         \
    X(StudioSettings)
#define TAMREL_JSON_EXTERN(T) TAMREL_JSON_RECORD_CODEC(extern, T)
#define TAMREL_JSON_INSTANTIATE(T) TAMREL_JSON_RECORD_CODEC(, T) TAMREL_JSON_CODEC(T)
