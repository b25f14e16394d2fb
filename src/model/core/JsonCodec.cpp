#include "model/core/JsonCodec.h"

#include <QAnyStringView>
#include <QHashFunctions>
#include <QIODevice>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>

#include <sys/mman.h>
#include <unistd.h>

DecodeError::DecodeError(const QString& path_, const QString& reason_)
    : std::runtime_error((path_.isEmpty() ? reason_ : path_ + QStringLiteral(": ") + reason_).toStdString()),
      path(path_), reason(reason_) {}

QString DecodeError::message() const {
    return QString::fromStdString(what());
}

EncodeError::EncodeError(const QString& reason_)
    : std::runtime_error(reason_.toStdString()), reason(reason_) {}

namespace Json {

QString Path::toString() const {
    QString out;
    for (size_t i = 0; i < m_depth; ++i) {
        const Part& part = m_parts[i];
        if (part.key) {
            if (!out.isEmpty())
                out += QLatin1Char('.');
            out += QLatin1String(part.key);
        } else {
            out += QLatin1Char('[') + QString::number(part.index) + QLatin1Char(']');
        }
    }
    return out;
}

void Path::fail(const QString& reason) const {
    throw DecodeError(toString(), reason);
}

void Path::releasePassed() {
    m_reader->releasePassed();
}

QString Path::text(std::string_view utf8) {
    if (m_reader)
        return m_reader->sharedText(utf8);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string_view readString(Value value, Path& path) {
    // Text without escapes is used where it stands in the file, so the parser never copies it.
    const std::string_view token = value.raw_json_token();
    if (token.empty() || token.front() != '"')
        path.fail(QStringLiteral("expected text"));
    const size_t close = token.rfind('"');
    if (close > 0) {
        const std::string_view inner = token.substr(1, close - 1);
        if (inner.find('\\') == std::string_view::npos)
            return inner;
    }
    std::string_view out;
    if (value.get_string().get(out))
        path.fail(QStringLiteral("expected text"));
    return out;
}

std::string_view readKey(simdjson::ondemand::field& field) {
    // Same for keys: ours never need unescaping, so their bytes are compared where they are.
    const char* start = field.key().raw();
    const char* stop = start;
    while (*stop != '"' && *stop != '\\')
        ++stop;
    if (*stop == '"')
        return std::string_view(start, size_t(stop - start));
    std::string_view key;
    if (const auto error = field.unescaped_key().get(key))
        failInvalid(error);
    return key;
}

void failInvalid(simdjson::error_code error) {
    throw DecodeError(
        QString(),
        QStringLiteral("the file isn't valid JSON (%1)").arg(QLatin1String(simdjson::error_message(error))));
}

bool readNull(Value& v, Path&) {
    bool null = false;
    if (const auto error = v.is_null().get(null))
        failInvalid(error); // begins like null but isn't
    return null;
}

qint64 readWholeNumber(Value v, Path& path, qint64 min, qint64 max) {
    simdjson::ondemand::number_type type;
    if (v.get_number_type().get(type))
        path.fail(QStringLiteral("expected a whole number"));
    qint64 out = 0;
    if (type == simdjson::ondemand::number_type::signed_integer) {
        int64_t n = 0;
        if (const auto error = v.get_int64().get(n))
            failInvalid(error);
        out = n;
    } else if (type == simdjson::ondemand::number_type::unsigned_integer) {
        path.fail(QStringLiteral("the number is out of range"));
    } else {
        // 14.0 is a whole number too.
        double d = 0;
        if (const auto error = v.get_double().get(d))
            failInvalid(error);
        if (d != std::floor(d) || d < -9.2e18 || d > 9.2e18)
            path.fail(QStringLiteral("expected a whole number"));
        out = qint64(d);
    }
    if (out < min || out > max)
        path.fail(QStringLiteral("the number is out of range"));
    return out;
}

namespace {
bool digits(std::string_view s, size_t pos, size_t count, int& out) {
    if (pos + count > s.size())
        return false;
    out = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Dates are reckoned by hand in the proleptic Gregorian calendar Qt uses, for years 1 to 9999:
// building QDate, QTime and QDateTime for each of a workspace's dates costs more than reading it.
bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a date from year 1 on, and back (Howard Hinnant's civil-date algorithms).
qint64 daysFromCivil(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

void civilFromDays(qint64 days, qint64& year, int& month, int& day) {
    const qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shifted = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = int(shifted < 10 ? shifted + 3 : shifted - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

void putDigits(char* out, int value, int count) {
    for (int i = count - 1; i >= 0; --i, value /= 10)
        out[i] = char('0' + value % 10);
}

constexpr std::array<signed char, 256> hexValues = [] {
    std::array<signed char, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[size_t(c)] = c >= '0' && c <= '9'   ? char(c - '0')
                            : c >= 'a' && c <= 'f' ? char(c - 'a' + 10)
                            : c >= 'A' && c <= 'F' ? char(c - 'A' + 10)
                                                   : char(-1);
    return values;
}();

int hexValue(char c) {
    return hexValues[uchar(c)];
}

bool isUuidHyphen(size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}
} // namespace

std::optional<QDateTime> parseDate(std::string_view s) {
    // yyyy-MM-ddTHH:mm:ss, optional fraction, then Z or ±HH:MM.
    int year, month, day, hour, minute, second;
    if (s.size() < 20 || !digits(s, 0, 4, year) || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' ||
        !digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't') || !digits(s, 11, 2, hour) || s[13] != ':' ||
        !digits(s, 14, 2, minute) || s[16] != ':' || !digits(s, 17, 2, second))
        return std::nullopt;
    size_t pos = 19;
    if (s[pos] == '.') {
        ++pos;
        const size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
            ++pos;
        if (pos == start)
            return std::nullopt;
    }
    int offsetSeconds = 0;
    if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
        ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        int oh, om;
        if (!digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
            !digits(s, pos + 4, 2, om))
            return std::nullopt;
        offsetSeconds = (oh * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != s.size())
        return std::nullopt;
    // Qt's calendar has no year 0.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    const qint64 seconds =
        daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

size_t formatDate(const QDateTime& date, char* out) {
    if (!date.isValid())
        throw EncodeError(QStringLiteral("a date is not set"));
    const qint64 ms = date.toMSecsSinceEpoch();
    qint64 secs = ms / 1000;
    if (ms % 1000 < 0)
        --secs; // whole seconds, earlier instant
    qint64 days = secs / 86400;
    int secondOfDay = int(secs % 86400);
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    qint64 year;
    int month, day;
    civilFromDays(days, year, month, day);
    if (year < 1 || year > 9999) {
        // Qt counts the years before 1 from -1 and writes a year as wide as it is.
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
        const QDate d = utc.date();
        const QTime t = utc.time();
        return size_t(std::snprintf(out, dateTextCapacity, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(),
                                    d.month(), d.day(), t.hour(), t.minute(), t.second()));
    }
    putDigits(out, int(year), 4);
    out[4] = '-';
    putDigits(out + 5, month, 2);
    out[7] = '-';
    putDigits(out + 8, day, 2);
    out[10] = 'T';
    putDigits(out + 11, secondOfDay / 3600, 2);
    out[13] = ':';
    putDigits(out + 14, secondOfDay / 60 % 60, 2);
    out[16] = ':';
    putDigits(out + 17, secondOfDay % 60, 2);
    out[19] = 'Z';
    return 20;
}

QByteArray formatDate(const QDateTime& date) {
    char text[dateTextCapacity];
    const size_t size = formatDate(date, text);
    return QByteArray(text, qsizetype(size));
}

std::optional<QUuid> parseUuid(std::string_view s) {
    if (s.size() != uuidTextSize || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-')
        return std::nullopt;
    // Where each byte's two hex digits begin.
    static constexpr size_t pairs[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    uchar bytes[16];
    int invalid = 0;
    for (size_t i = 0; i < 16; ++i) {
        const int high = hexValue(s[pairs[i]]);
        const int low = hexValue(s[pairs[i] + 1]);
        invalid |= high | low; // negative when either is not a hex digit
        bytes[i] = uchar(high << 4 | low);
    }
    if (invalid < 0)
        return std::nullopt;
    return QUuid(uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3],
                 ushort(bytes[4] << 8 | bytes[5]), ushort(bytes[6] << 8 | bytes[7]), bytes[8], bytes[9],
                 bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}

void formatUuid(const QUuid& id, char* out) {
    static constexpr char hex[] = "0123456789ABCDEF";
    size_t at = 0;
    auto put = [&](quint64 value, int count) {
        if (isUuidHyphen(at))
            out[at++] = '-';
        for (int i = count - 1; i >= 0; --i, value >>= 4)
            out[at + size_t(i)] = hex[value & 15];
        at += size_t(count);
    };
    put(id.data1, 8);
    put(id.data2, 4);
    put(id.data3, 4);
    put(quint64(id.data4[0]) << 8 | id.data4[1], 4);
    quint64 node = 0;
    for (int i = 2; i < 8; ++i)
        node = node << 8 | id.data4[i];
    put(node, 12);
}

QByteArray formatUuid(const QUuid& id) {
    char text[uuidTextSize];
    formatUuid(id, text);
    return QByteArray(text, qsizetype(uuidTextSize));
}

namespace {
// Reads up to `size` bytes into `into`; fewer when the device ends or fails first.
qint64 readUpTo(QIODevice& device, char* into, qint64 size) {
    qint64 got = 0;
    while (got < size) {
        const qint64 n = device.read(into + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

// Reads up to `size` bytes of JSON text and writes them into `into` without the white space
// between tokens: an indented file is about a third indentation, and the text and the parser's
// index of it are held whole for a moment, the launch's highest memory. Strings are copied as they
// are; a space stays where two tokens would otherwise run together, so a broken text fails alike.
struct Compacted {
    qint64 read = 0;
    qint64 written = 0;
};
Compacted readCompacted(QIODevice& device, char* into, qint64 size) {
    constexpr qint64 chunkSize = 1 << 16;
    const std::unique_ptr<char[]> chunk(new char[chunkSize]);
    const auto separates = [](char c) {
        return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':';
    };
    Compacted out;
    bool inString = false;
    bool escaped = false;
    bool spaced = false;
    char last = ','; // as if after a separator: leading white space goes
    while (out.read < size) {
        const qint64 n = device.read(chunk.get(), std::min(chunkSize, size - out.read));
        if (n <= 0)
            break;
        out.read += n;
        for (qint64 i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (inString) {
                into[out.written++] = c;
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                spaced = true;
                continue;
            }
            if (spaced && !separates(last) && !separates(c))
                into[out.written++] = ' ';
            spaced = false;
            into[out.written++] = c;
            last = c;
            inString = c == '"';
        }
    }
    // Nothing but white space stays white space, not an empty text.
    if (out.written == 0 && out.read > 0)
        into[out.written++] = ' ';
    return out;
}

// The largest text the parser can be given with its padding.
constexpr qint64 largestText =
    qint64(std::numeric_limits<qsizetype>::max()) - qint64(simdjson::SIMDJSON_PADDING);
} // namespace

QByteArray encodeTextObjects(const QList<QList<std::pair<const char*, QString>>>& objects) {
    // Written by hand: a backslash is only ever followed by a quote or "u", so a reader that takes
    // a backslash and "n", "t", "r", "s" or another backslash as escapes of its own (GNOME
    // Keyring's text file) reads the text back as written.
    const auto text = [](QByteArray& out, const QByteArray& utf8) {
        out += '"';
        for (const char c : utf8) {
            if (c == '"')
                out += "\\\"";
            else if (c == '\\' || (c >= 0 && c < 0x20))
                out += "\\u00" + QByteArray::number(int(c), 16).rightJustified(2, '0').toUpper();
            else
                out += c;
        }
        out += '"';
    };
    QByteArray out = "[";
    for (const QList<std::pair<const char*, QString>>& object : objects) {
        if (out.size() > 1)
            out += ',';
        out += '{';
        for (const auto& [key, value] : object) {
            if (out.back() != '{')
                out += ',';
            text(out, key);
            out += ':';
            text(out, value.toUtf8());
        }
        out += '}';
    }
    out += ']';
    return out;
}

QByteArray readAllForDecoding(QIODevice& device) {
    QByteArray bytes;
    const qint64 size = device.size();
    if (size > 0 && size < largestText) {
        bytes.reserve(qsizetype(size) + simdjson::SIMDJSON_PADDING);
        bytes.resize(qsizetype(size));
        bytes.resize(qsizetype(readUpTo(device, bytes.data(), size)));
    }
    bytes.append(device.readAll()); // whatever the size didn't promise
    return bytes;
}

DocumentReader::DocumentReader(const QByteArray& bytes) {
    startBytes(bytes);
}

void DocumentReader::startBytes(const QByteArray& bytes) {
    // Bytes read with room to spare are read where they are; others are copied first.
    const size_t size = size_t(bytes.size());
    if (bytes.capacity() - bytes.size() >= qsizetype(simdjson::SIMDJSON_PADDING)) {
        start(bytes.constData(), size, size_t(bytes.capacity()));
    } else {
        m_copy = simdjson::padded_string(bytes.constData(), size);
        start(m_copy.data(), size, size + simdjson::SIMDJSON_PADDING);
    }
}

DocumentReader::DocumentReader(QIODevice& device) {
    const qint64 left = device.isSequential() ? -1 : device.size() - device.pos();
    void* pages = MAP_FAILED;
    if (left > 0 && left < largestText) {
        m_pagesSize = size_t(left) + simdjson::SIMDJSON_PADDING;
        pages = mmap(nullptr, m_pagesSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    qint64 got = 0;
    if (pages != MAP_FAILED) {
        m_pages = static_cast<char*>(pages);
        const Compacted read = readCompacted(device, m_pages, left);
        got = read.written;
        if (read.read == left && !device.atEnd()) {
            // The file grew while it was read: read it the ordinary way instead.
            munmap(m_pages, m_pagesSize);
            m_pages = nullptr;
            device.seek(device.pos() - read.read);
        }
    }
    if (!m_pages) {
        // A pipe, an empty file, no address space or a growing file: read it whole.
        m_pagesSize = 0;
        m_bytes = readAllForDecoding(device);
        startBytes(m_bytes);
        return;
    }
    // A file cut short while read is parsed as what was read (and fails as a cut-short text).
    try {
        start(m_pages, size_t(got), m_pagesSize);
    } catch (...) {
        munmap(m_pages, m_pagesSize); // no destructor runs for a constructor that throws
        throw;
    }
}

DocumentReader::~DocumentReader() {
    if (m_pages)
        munmap(m_pages, m_pagesSize);
}

void DocumentReader::start(const char* data, size_t size, size_t capacity) {
    if (const auto error = m_parser.iterate(data, size, capacity).get(m_document))
        failInvalid(error);
}

namespace {
// simdjson keeps its index of the text (an offset for every token, as large as half the text) to
// the document; naming the member through a class of our own reaches it.
struct JsonCodecIndexedDocument : simdjson::ondemand::document {
    static constexpr auto iterator = &JsonCodecIndexedDocument::iter;
};

// Hands back the whole pages of [from, to) at or above `released`, which then grows to match.
void releasePages(const char* from, const char* to, const char*& released) {
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (std::max(uintptr_t(from), uintptr_t(released)) + page - 1) / page * page;
    const uintptr_t stop = uintptr_t(to) / page * page;
    if (stop <= start)
        return;
    // Each call interrupts every processor the program's threads run on to flush its address
    // cache (costly in a virtual machine: a launch reading in 64 KiB steps spent more time there
    // than decoding). So the steps grow with what has been passed: 64 KiB at first, while the
    // whole text and index are still held (the launch's peak), then an eighth of it, at most 4 MiB.
    const uintptr_t step = std::clamp((stop - uintptr_t(from)) / 8, uintptr_t(1) << 16, uintptr_t(1) << 22);
    if (stop - start < step)
        return;
    madvise(reinterpret_cast<void*>(start), stop - start, MADV_DONTNEED);
    released = reinterpret_cast<const char*>(stop);
}
} // namespace

void DocumentReader::releasePassed() {
    if (!m_pages)
        return;
    const char* at = nullptr;
    if (m_document.current_location().get(at) || at < m_pages || at > m_pages + m_pagesSize)
        return;
    releasePages(m_pages, at, m_textReleased);
    // The reading only moves forward between the elements of the document's own lists, so the
    // index behind it is never read again; a margin keeps the tokens around the current one.
    const auto& iterator = m_document.*JsonCodecIndexedDocument::iterator;
    const char* indexStart = reinterpret_cast<const char*>(iterator.root_position());
    const char* indexAt = reinterpret_cast<const char*>(iterator.position());
    constexpr ptrdiff_t margin = 1 << 16;
    if (indexAt - indexStart > margin)
        releasePages(indexStart, indexAt - margin, m_indexReleased);
}

QString DocumentReader::sharedText(std::string_view utf8) {
    // Long texts rarely repeat; the table's size is bounded so a workspace of distinct texts
    // costs the reading little.
    constexpr size_t longest = 64;
    constexpr size_t mostTexts = size_t(1) << 16;
    if (utf8.empty() || utf8.size() > longest)
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (m_texts.empty()) {
        m_texts.resize(1024);
        m_textHashes.resize(1024);
    }
    // Seeded per process, so no file can be made to put every text on one chain; 0 marks a free slot.
    const QByteArrayView bytes(utf8.data(), qsizetype(utf8.size()));
    const uint32_t hash = uint32_t(qHash(bytes, qGlobalQHashSeed())) | 1u;
    const QUtf8StringView wanted(utf8.data(), qsizetype(utf8.size()));
    size_t mask = m_texts.size() - 1;
    size_t slot = hash & mask;
    for (; m_textHashes[slot] != 0; slot = (slot + 1) & mask)
        if (m_textHashes[slot] == hash && QAnyStringView::equal(m_texts[slot], wanted))
            return m_texts[slot];
    QString made = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (m_textCount >= mostTexts)
        return made;
    if (2 * (m_textCount + 1) > m_texts.size()) {
        std::vector<QString> texts(m_texts.size() * 2);
        std::vector<uint32_t> hashes(texts.size());
        mask = texts.size() - 1;
        for (size_t i = 0; i < m_texts.size(); ++i) {
            if (m_textHashes[i] == 0)
                continue;
            size_t to = m_textHashes[i] & mask;
            while (hashes[to] != 0)
                to = (to + 1) & mask;
            hashes[to] = m_textHashes[i];
            texts[to] = std::move(m_texts[i]);
        }
        m_texts.swap(texts);
        m_textHashes.swap(hashes);
        slot = hash & mask;
        while (m_textHashes[slot] != 0)
            slot = (slot + 1) & mask;
    }
    m_textHashes[slot] = hash;
    m_texts[slot] = made;
    ++m_textCount;
    return made;
}

Value DocumentReader::root() {
    Value value;
    const auto error = m_document.get_value().get(value);
    if (error == simdjson::SCALAR_DOCUMENT_AS_VALUE)
        Path().fail(QStringLiteral("expected an object"));
    if (error)
        failInvalid(error);
    return value;
}

void DocumentReader::finish() {
    const char* rest = nullptr;
    if (m_document.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
        failInvalid(simdjson::TRAILING_CONTENT);
}

} // namespace Json
