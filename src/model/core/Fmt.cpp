#include "model/core/Currency.h"

#include "model/core/Fmt.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/ucurr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace Fmt {

namespace {

QString fromUnicode(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString toUnicode(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// The program's own symbols for a few currencies, keyed by upper-case code.
const QHash<QString, QString>& localSymbol() {
    static const QHash<QString, QString> table{
        {QStringLiteral("USD"), QStringLiteral("$")},
        {QStringLiteral("AUD"), QStringLiteral("$")},
        {QStringLiteral("CAD"), QStringLiteral("$")},
        {QStringLiteral("NZD"), QStringLiteral("$")},
        {QStringLiteral("SGD"), QStringLiteral("$")},
        {QStringLiteral("ZAR"), QStringLiteral("R")},
        {QStringLiteral("SEK"), QStringLiteral("kr\u00A0")},
        {QStringLiteral("NOK"), QStringLiteral("kr\u00A0")},
        {QStringLiteral("DKK"), QStringLiteral("kr\u00A0")},
    };
    return table;
}

struct MoneyFormatter {
    std::optional<icu::number::LocalizedNumberFormatter> formatter; // absent when ICU refused the code
    std::optional<icu::number::LocalizedNumberFormatter> price;     // the same, up to four decimals
    QString currencySymbol;                                         // empty when there is none
};

bool isCurrencyCode(const QString& code) {
    if (code.size() != 3)
        return false;
    for (QChar c : code) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    }
    return true;
}

std::unique_ptr<MoneyFormatter> makeFormatter(const QString& code) {
    auto made = std::make_unique<MoneyFormatter>();
    // ICU would quietly read "GBPX" as GBP and "" as the unknown currency; such codes get no formatter.
    if (!isCurrencyCode(code))
        return made;

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale britishEnglish("en_GB");
    icu::UnicodeString iso = toUnicode(Currency::key(code));
    icu::CurrencyUnit unit(iso.getTerminatedBuffer(), status);
    if (U_FAILURE(status))
        return made;

    auto formatter = icu::number::NumberFormatter::withLocale(britishEnglish).unit(unit);
    const auto local = localSymbol().constFind(Currency::key(code));
    if (local != localSymbol().cend()) {
        icu::DecimalFormatSymbols symbols(britishEnglish, status);
        if (U_FAILURE(status))
            return made;
        symbols.setSymbol(icu::DecimalFormatSymbols::kCurrencySymbol, toUnicode(*local));
        // The local symbols sit right against the number ("R1,234.50"); ICU would otherwise put a
        // space between a letter symbol and a digit.
        for (bool beforeCurrency : {false, true})
            symbols.setPatternForCurrencySpacing(UNUM_CURRENCY_INSERT, beforeCurrency, icu::UnicodeString());
        formatter = formatter.symbols(symbols);
        made->currencySymbol = *local;
    } else {
        UBool isChoiceFormat = false;
        int32_t length = 0;
        const UChar* name = ucurr_getName(iso.getTerminatedBuffer(), "en_GB", UCURR_SYMBOL_NAME,
                                          &isChoiceFormat, &length, &status);
        if (U_SUCCESS(status) && name)
            made->currencySymbol = QString(reinterpret_cast<const QChar*>(name), length);
    }
    // A unit price keeps the decimals it has: 12 × £7.3125 must not read as 12 × £7.31.
    UErrorCode digitsStatus = U_ZERO_ERROR;
    const int32_t digits = ucurr_getDefaultFractionDigits(iso.getTerminatedBuffer(), &digitsStatus);
    if (U_SUCCESS(digitsStatus))
        made->price.emplace(formatter.precision(
            icu::number::Precision::minMaxFraction(digits, std::max(digits, int32_t(4)))));
    made->formatter.emplace(std::move(formatter));
    return made;
}

// One formatter per code exactly as passed, made on first use: making one is costly.
// Formatting may happen off the main thread (exports, backups), so the cache is guarded.
const MoneyFormatter& formatterFor(const QString& code) {
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const MoneyFormatter>> moneyFormatters;
    QMutexLocker lock(&mutex);
    auto found = moneyFormatters.constFind(code);
    if (found == moneyFormatters.cend())
        found = moneyFormatters.insert(code, makeFormatter(code));
    // Entries are never removed, so the reference outlives the lock.
    return **found;
}

QString twoDecimals(double x) {
    // Qt's own conversion: "." whatever the C locale says, unlike printf.
    return QString::number(x, 'f', 2);
}

// Two to four decimals: "7.3125", "7.30".
QString priceDecimals(double x) {
    QString text = QString::number(x, 'f', 4);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return text;
    while (text.size() > point + 3 && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString formatted(const std::optional<icu::number::LocalizedNumberFormatter>& formatter, double x) {
    if (!formatter)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter->formatDouble(x, status).toString(status);
    return U_SUCCESS(status) ? fromUnicode(text) : QString();
}

} // namespace

QString money(double amount, const QString& currencyCode) {
    const QString text = formatted(formatterFor(currencyCode).formatter, amount);
    return text.isEmpty() ? twoDecimals(amount) : text;
}

QString unitPrice(double price, const QString& currencyCode) {
    const QString text = formatted(formatterFor(currencyCode).price, price);
    return text.isEmpty() ? priceDecimals(price) : text;
}

QString number(double x) {
    const double whole = std::round(x);
    // Beyond ±2^63 a whole value has no integer form; it keeps the decimal form.
    if (x == whole && std::fabs(whole) < 9.2e18)
        return QString::number(qint64(whole));
    return twoDecimals(x);
}

QString hours(double h) {
    const double minutes = std::round(h * 60);
    if (!(std::fabs(minutes) < 9.2e18))
        return QStringLiteral("0h 00m");
    const qint64 m = qint64(minutes);
    // C++ division truncates toward zero and the remainder takes the sign of m: -90 gives -1h -30m.
    return QString::asprintf("%lldh %02lldm", static_cast<long long>(m / 60), static_cast<long long>(m % 60));
}

QString symbol(const QString& currencyCode) {
    money(0, currencyCode);
    QString text = formatterFor(currencyCode).currencySymbol;
    if (text.isEmpty())
        text = currencyCode;
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\u00A0'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString day(const QDateTime& moment) {
    if (!moment.isValid())
        return {};
    return QLocale().toString(moment.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

QString longDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    const qsizetype at = format.indexOf(QLatin1String("dddd"));
    if (at < 0)
        return format;
    auto separator = [&](qsizetype i) {
        const QChar c = format.at(i);
        return !c.isLetter() && c != u'\'';
    };
    qsizetype end = at + 4;
    while (end < format.size() && separator(end))
        ++end;
    qsizetype start = at;
    if (end == format.size())
        while (start > 0 && separator(start - 1))
            --start;
    format.remove(start, end - start);
    return format;
}

QString longDay(const QDateTime& moment) {
    const QLocale locale;
    return locale.toString(moment.toLocalTime().date(), longDateFormat(locale));
}

QString count(qint64 n, const QString& one, const QString& many) {
    const QString& noun = n == 1 ? one : (many.isEmpty() ? one + QLatin1Char('s') : many);
    return QString::number(n) + QLatin1Char(' ') + noun;
}

namespace {
bool opensIsolate(QChar c) {
    return c == QChar(0x2066) || c == QChar(0x2067) || c == QChar(0x2068);
}

bool opensEmbedding(QChar c) {
    return c == QChar(0x202A) || c == QChar(0x202B) || c == QChar(0x202D) || c == QChar(0x202E);
}

// The name between a first-strong isolate and its end. Whatever the name opens it also closes,
// embeddings with U+202C and isolates with U+2069, innermost first, so the end of the name is the
// end of its isolate. A closing mark that closes none of the name's own would end that isolate
// early and let what follows it turn the sentence: it is left out.
QString isolated(const QString& name) {
    QString out = QChar(0x2068);
    QString open; // the openers still open, innermost last
    for (const QChar c : name) {
        if (opensIsolate(c) || opensEmbedding(c)) {
            open += c;
        } else if (c == QChar(0x202C)) {
            // Closes an embedding only within the innermost isolate.
            if (open.isEmpty() || !opensEmbedding(open.back()))
                continue;
            open.chop(1);
        } else if (c == QChar(0x2069)) {
            qsizetype innermost = open.size() - 1;
            while (innermost >= 0 && !opensIsolate(open[innermost]))
                --innermost;
            if (innermost < 0)
                continue;
            // The embeddings opened inside it end with it.
            for (qsizetype i = open.size() - 1; i > innermost; --i)
                out += QChar(0x202C);
            open.truncate(innermost);
        }
        out += c;
    }
    for (qsizetype i = open.size() - 1; i >= 0; --i)
        out += opensIsolate(open[i]) ? QChar(0x2069) : QChar(0x202C);
    return out + QChar(0x2069);
}
} // namespace

QString named(const QString& name) {
    // Left-to-right letters, digits and neutrals can't turn an English sentence: such a name is
    // left as it is, so what the user copies from an alert holds no invisible marks.
    for (const char32_t c : name.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return isolated(name);
        default:
            break;
        }
    }
    return name;
}

namespace {
// A character's direction under the explicit levels of the rules for bidirectional text: strong
// letters of either direction, everything else taking the level it stands at.
enum class Strong { none, left, right };

Strong strongOf(char32_t c) {
    switch (QChar::direction(c)) {
    case QChar::DirL:
        return Strong::left;
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
        return Strong::right;
    default:
        return Strong::none;
    }
}
} // namespace

QString asShown(const QString& name) {
    const QList<uint> chars = name.toUcs4();
    const bool overridden =
        std::any_of(chars.begin(), chars.end(), [](uint c) { return c == 0x202D || c == 0x202E; });
    if (!overridden)
        return name;

    // Levels as the rules give them to explicit embeddings and overrides on a left-to-right line;
    // isolates and weak types are taken as plainly as a name needs.
    struct Entry {
        int level;
        Strong override;
    };
    QList<Entry> stack{{0, Strong::none}};
    QList<uint> shown;
    QList<int> levels;
    for (const uint c : chars) {
        const Entry top = stack.back();
        switch (c) {
        case 0x202A: // LRE
        case 0x202D: // LRO
        case 0x2066: // LRI
            stack.append({(top.level + 2) & ~1, c == 0x202D ? Strong::left : Strong::none});
            continue;
        case 0x202B: // RLE
        case 0x202E: // RLO
        case 0x2067: // RLI
        case 0x2068: // FSI
            stack.append({top.level | 1, c == 0x202E ? Strong::right : Strong::none});
            continue;
        case 0x202C: // PDF
        case 0x2069: // PDI
            if (stack.size() > 1)
                stack.removeLast();
            continue;
        default:
            break;
        }
        const Strong direction = top.override != Strong::none ? top.override : strongOf(c);
        int level = top.level;
        if (direction == Strong::right && level % 2 == 0)
            ++level;
        else if (direction == Strong::left && level % 2 == 1)
            ++level;
        shown.append(c);
        levels.append(level);
    }
    // From the highest level down to the lowest odd one, every run at that level or above is
    // reversed.
    const int highest = levels.isEmpty() ? 0 : *std::max_element(levels.begin(), levels.end());
    for (int level = highest; level >= 1; --level) {
        for (qsizetype i = 0; i < shown.size();) {
            if (levels[i] < level) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < shown.size() && levels[end] >= level)
                ++end;
            std::reverse(shown.begin() + i, shown.begin() + end);
            std::reverse(levels.begin() + i, levels.begin() + end);
            i = end;
        }
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(shown.constData()), shown.size());
}

} // namespace Fmt
