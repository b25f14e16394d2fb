#include "dashboard/core/SearchCache.h"

#include "dashboard/core/SearchIndex.h"
#include "model/core/Clock.h"
#include "model/core/Database.h"

#include <QHash>
#include <QLocale>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <array>

struct SearchCache::Folded {
    SearchIndex::Entry entry; // its id kept as the two parts below, made again for a hit
    QUuid uuid;
    quint8 prefix = 0;
    QString title; // folded
    // Its tokens in the unit's list: the title's, then the whole text's, each sorted.
    quint32 first = 0;
    quint32 titleCount = 0;
    quint32 count = 0;
    bool plain = false; // SearchIndex::isPlain of the title
    quint64 chars = 0;  // searchCacheChars of the whole text
};

// One record's entries, folded, with what they were made from beside the record itself.
struct SearchCache::Unit {
    struct Inputs {
        QString name;   // the client name shown
        QString other;  // the task's project name, or the document's currency
        int number = 0; // the task has a project; the document's status

        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    Inputs inputs;
    QList<Folded> entries;
    std::vector<quint32> tokens;
};

namespace {

// What the texts of every entry depend on beyond the records: dates are shown in the locale and
// the time zone.
QString searchCacheContext() {
    return QLocale().name() + QLatin1Char('|') + QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

// Which characters a text holds, as 64 bits: letters and digits one each, the rest shared. A word
// can only lie in a text whose bits hold all of its own.
quint64 searchCacheChars(QStringView text) {
    quint64 bits = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        int bit = 36 + u % 28;
        if (u >= 'a' && u <= 'z')
            bit = u - 'a';
        else if (u >= '0' && u <= '9')
            bit = 26 + (u - '0');
        bits |= quint64(1) << bit;
    }
    return bits;
}

// The kinds of entry id, "kind:UUID": an entry keeps its id as the kind's place here and the UUID.
constexpr std::array<QLatin1StringView, 12> searchCachePrefixes{
    QLatin1StringView("client:"),  QLatin1StringView("note:"),  QLatin1StringView("activity:"),
    QLatin1StringView("file:"),    QLatin1StringView("login:"), QLatin1StringView("project:"),
    QLatin1StringView("expense:"), QLatin1StringView("task:"),  QLatin1StringView("supplier:"),
    QLatin1StringView("invoice:"), QLatin1StringView("quote:"), QLatin1StringView("recurring:")};

QString searchCacheId(quint8 prefix, const QUuid& uuid) {
    return searchCachePrefixes[prefix] + uuid.toString(QUuid::WithoutBraces).toUpper();
}

// Splits the id into its kind and UUID and clears it, when it is made again from them exactly.
void searchCacheSplitId(QString& id, QUuid& uuid, quint8& prefix) {
    for (size_t i = 0; i < searchCachePrefixes.size(); ++i) {
        if (!id.startsWith(searchCachePrefixes[i]))
            continue;
        const QUuid parsed = QUuid::fromString(QStringView(id).mid(searchCachePrefixes[i].size()));
        if (!parsed.isNull() && searchCacheId(quint8(i), parsed) == id) {
            uuid = parsed;
            prefix = quint8(i);
            id = QString();
        }
        return;
    }
}

template <class T> bool searchCacheSame(const RecordList<T>& a, const RecordList<T>& b) {
    return a.sharesStorageWith(b);
}

// Appends the text's space-free tokens, sorted and each once; gives how many.
template <class Id> quint32 searchCacheTokens(const QString& text, std::vector<quint32>& out, const Id& id) {
    const size_t first = out.size();
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            out.push_back(id(text.mid(start, i - start)));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    const auto begin = out.begin() + qsizetype(first);
    std::sort(begin, out.end());
    out.erase(std::unique(begin, out.end()), out.end());
    return quint32(out.size() - first);
}

} // namespace

SearchCache::SearchCache() = default;
SearchCache::~SearchCache() = default;
// The rows point into the units, which stay where they are.
SearchCache::SearchCache(SearchCache&&) noexcept = default;
SearchCache& SearchCache::operator=(SearchCache&&) noexcept = default;

bool SearchCache::upToDate(const Database& db) const {
    if (!m_db)
        return false;
    const Database& old = *m_db;
    return searchCacheSame(old.clients, db.clients) && searchCacheSame(old.projects, db.projects) &&
           searchCacheSame(old.tasks, db.tasks) && searchCacheSame(old.suppliers, db.suppliers) &&
           searchCacheSame(old.invoices, db.invoices) && searchCacheSame(old.quotes, db.quotes) &&
           searchCacheSame(old.recurring, db.recurring) &&
           old.settings.currencyCode == db.settings.currencyCode &&
           m_day == Clock::now().toLocalTime().date() && m_context == searchCacheContext();
}

void SearchCache::forget() {
    m_slots.clear();
    m_tokenTable.clear();
    m_tokenText.clear();
    m_tokenAt.clear();
}

QStringView SearchCache::token(quint32 id) const {
    const qsizetype start = m_tokenAt[id];
    const qsizetype end = id + 1 < m_tokenAt.size() ? m_tokenAt[id + 1] : m_tokenText.size();
    return QStringView(m_tokenText).mid(start, end - start - 1); // less its line feed
}

quint32 SearchCache::tokenId(const QString& text) {
    // Open addressing over the token numbers, so a token's text is kept once, in m_tokenText.
    if (2 * (m_tokenAt.size() + 1) > m_tokenTable.size()) {
        std::vector<quint32> table(std::max<size_t>(1024, 2 * m_tokenTable.size()), 0);
        const size_t mask = table.size() - 1;
        for (quint32 id = 0; id < quint32(m_tokenAt.size()); ++id) {
            size_t slot = qHash(token(id)) & mask;
            while (table[slot])
                slot = (slot + 1) & mask;
            table[slot] = id + 1;
        }
        m_tokenTable = std::move(table);
    }
    const size_t mask = m_tokenTable.size() - 1;
    size_t slot = qHash(QStringView(text)) & mask;
    for (; m_tokenTable[slot]; slot = (slot + 1) & mask)
        if (token(m_tokenTable[slot] - 1) == text)
            return m_tokenTable[slot] - 1;
    const auto id = quint32(m_tokenAt.size());
    m_tokenTable[slot] = id + 1;
    m_tokenAt.push_back(m_tokenText.size());
    m_tokenText += text;
    m_tokenText += QLatin1Char('\n');
    return id;
}

void SearchCache::refresh(const Database& db) {
    const QString context = searchCacheContext();
    // Tokens of records gone stay in the dictionary; start it afresh before it holds more of
    // those than live ones.
    if (context != m_context || qsizetype(m_tokenAt.size()) > 2 * m_tokensAfterRebuild + 4096)
        forget();
    const QDate today = Clock::now().toLocalTime().date();
    const bool sameDay = today == m_day;
    std::vector<Slot> slots;
    slots.reserve(size_t(db.clients.size() + db.projects.size() + db.tasks.size() + db.suppliers.size() +
                         db.invoices.size() + db.quotes.size() + db.recurring.size()));
    qsizetype indexed = 0;

    // The record's unit from before. Records mostly keep their places, so the walk follows the
    // previous one and looks a record up only where the two part.
    size_t cursor = 0;
    QHash<const void*, size_t> placeOf;
    const auto previous = [&](const void* record) -> std::shared_ptr<const Unit> {
        if (cursor < m_slots.size() && m_slots[cursor].record == record)
            return m_slots[cursor++].unit;
        if (placeOf.isEmpty()) {
            placeOf.reserve(qsizetype(m_slots.size()));
            for (size_t i = 0; i < m_slots.size(); ++i)
                placeOf.insert(m_slots[i].record, i);
        }
        const auto found = placeOf.constFind(record);
        if (found == placeOf.constEnd())
            return nullptr;
        cursor = *found + 1;
        return m_slots[*found].unit;
    };
    // The unit from before when it was made from the same inputs, else a new one.
    const auto take = [&](const void* record, std::shared_ptr<const Unit> unit, const Unit::Inputs& inputs,
                          const auto& make) {
        if (!unit || !(unit->inputs == inputs)) {
            auto made = std::make_shared<Unit>();
            made->inputs = inputs;
            QList<SearchIndex::Entry> entries;
            make(entries);
            made->entries.reserve(entries.size());
            for (SearchIndex::Entry& entry : entries) {
                const QString title = SearchIndex::fold(entry.title);
                const QString haystack = SearchIndex::haystack(title, entry);
                const auto first = quint32(made->tokens.size());
                const quint32 titleCount = searchCacheTokens(
                    title, made->tokens, [this](const QString& token) { return tokenId(token); });
                const quint32 count = searchCacheTokens(
                    haystack, made->tokens, [this](const QString& token) { return tokenId(token); });
                const bool plain = SearchIndex::isPlain(entry.title);
                const quint64 chars = searchCacheChars(haystack);
                entry.other = QStringList(); // searched through the tokens from now on
                QUuid uuid;
                quint8 prefix = 0;
                searchCacheSplitId(entry.id, uuid, prefix);
                made->entries.append(
                    {std::move(entry), uuid, prefix, title, first, titleCount, count, plain, chars});
            }
            unit = std::move(made);
            ++indexed;
        }
        slots.push_back({record, std::move(unit)});
    };
    // A status is worked out only for a record not seen before, or on a new day: the same record
    // on the same day has the same one.
    const auto status = [&](const std::shared_ptr<const Unit>& unit, const auto& compute) {
        return unit && sameDay ? unit->inputs.number : int(compute());
    };

    const SearchIndex::ClientNames names(db);
    for (const Client& client : db.clients)
        take(&client, previous(&client), {},
             [&](QList<SearchIndex::Entry>& out) { SearchIndex::addClient(out, client, true); });
    QHash<QUuid, const Project*> projects;
    projects.reserve(db.projects.size());
    const QString home = db.settings.currencyCode;
    for (const Project& project : db.projects) {
        const QString clientName = names.of(project.clientId);
        take(&project, previous(&project), {clientName, home, 0}, [&](QList<SearchIndex::Entry>& out) {
            SearchIndex::addProject(out, project, clientName, home, true);
        });
        if (!projects.contains(project.id))
            projects.insert(project.id, &project);
    }
    for (const TaskItem& task : db.tasks) {
        const Project* project = task.projectId ? projects.value(*task.projectId) : nullptr;
        const QString clientName = project ? names.of(project->clientId) : QString();
        take(&task, previous(&task), {clientName, project ? project->name : QString(), project ? 1 : 0},
             [&](QList<SearchIndex::Entry>& out) { out << SearchIndex::task(task, project, clientName); });
    }
    for (const Supplier& supplier : db.suppliers)
        take(&supplier, previous(&supplier), {},
             [&](QList<SearchIndex::Entry>& out) { out << SearchIndex::supplier(supplier); });
    const QDateTime now = Clock::now();
    for (const Invoice& invoice : db.invoices) {
        const QString clientName = names.of(invoice.clientId);
        std::shared_ptr<const Unit> before = previous(&invoice);
        const int state = status(before, [&] { return invoice.status(now); });
        const QString currency = invoice.currency(db.settings);
        take(&invoice, std::move(before), {clientName, currency, state}, [&](QList<SearchIndex::Entry>& out) {
            out << SearchIndex::invoice(invoice, clientName, InvoiceStatus(state), currency);
        });
    }
    for (const Quote& quote : db.quotes) {
        const QString clientName = names.of(quote.clientId);
        std::shared_ptr<const Unit> before = previous(&quote);
        const int state = status(before, [&] { return quote.status(); });
        const QString currency = quote.currency(db.settings);
        take(&quote, std::move(before), {clientName, currency, state}, [&](QList<SearchIndex::Entry>& out) {
            out << SearchIndex::quote(quote, clientName, QuoteStatus(state), currency);
        });
    }
    for (const RecurringInvoice& recurring : db.recurring) {
        const QString clientName = names.of(recurring.clientId);
        take(&recurring, previous(&recurring), {clientName, {}, 0},
             [&](QList<SearchIndex::Entry>& out) { out << SearchIndex::recurring(recurring, clientName); });
    }

    m_slots = std::move(slots);
    m_rows.clear();
    for (const Slot& slot : m_slots)
        for (const Folded& folded : slot.unit->entries)
            m_rows.push_back({&folded, slot.unit->tokens.data() + folded.first, folded.titleCount,
                              folded.count, folded.entry.kind, folded.chars});
    m_db = std::make_unique<Database>(db);
    m_day = today;
    m_context = context;
    m_lastIndexed = indexed;
    if (indexed == qsizetype(m_slots.size()))
        m_tokensAfterRebuild = qsizetype(m_tokenAt.size());
}

void SearchCache::prepare(const Database& db) {
    if (upToDate(db))
        m_lastIndexed = 0;
    else
        refresh(db);
}

std::vector<quint64> SearchCache::tokensHolding(const QString& word) const {
    std::vector<quint64> bits((m_tokenAt.size() + 63) / 64);
    qsizetype from = 0;
    for (qsizetype at = m_tokenText.indexOf(word, from); at >= 0; at = m_tokenText.indexOf(word, from)) {
        const auto next = std::upper_bound(m_tokenAt.begin(), m_tokenAt.end(), at);
        const auto token = size_t(next - m_tokenAt.begin() - 1);
        bits[token / 64] |= quint64(1) << (token % 64);
        if (next == m_tokenAt.end())
            break;
        from = *next;
    }
    return bits;
}

QList<SearchHit> SearchCache::search(const Database& db, const QString& query, int limit) {
    const QStringList words = SearchIndex::words(query);
    if (words.isEmpty())
        return {};
    prepare(db);

    // The entries holding every word, the longest word first as it usually leaves the fewest.
    QStringList byLength = words;
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    std::vector<std::vector<quint64>> holding;
    for (const QString& word : std::as_const(byLength))
        holding.push_back(tokensHolding(word));
    const auto anyHolds = [&](const std::vector<quint64>& bits, const quint32* token, quint32 count) {
        for (; count > 0; --count, ++token)
            if (bits[*token / 64] & (quint64(1) << (*token % 64)))
                return true;
        return false;
    };
    quint64 needed = 0;
    for (const QString& word : words)
        needed |= searchCacheChars(word);
    std::vector<quint32> kept;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if ((row.chars & needed) != needed)
            continue;
        const quint32* text = row.tokens + row.titleCount;
        if (std::all_of(holding.begin(), holding.end(),
                        [&](const std::vector<quint64>& bits) { return anyHolds(bits, text, row.count); }))
            kept.push_back(quint32(i));
    }

    // An entry whose title holds none of the words scores its kind alone.
    QList<SearchIndex::Match> matches;
    matches.reserve(qsizetype(kept.size()));
    for (quint32 i : kept) {
        const Row& row = m_rows[i];
        const bool titled =
            std::any_of(holding.begin(), holding.end(), [&](const std::vector<quint64>& bits) {
                return anyHolds(bits, row.tokens, row.titleCount);
            });
        qsizetype at = -1;
        const Folded& folded = *row.folded;
        const int score =
            titled ? SearchIndex::rank(folded.title, words, row.kind, &at) : SearchIndex::bonus(row.kind);
        matches.append({qsizetype(i), score, {}, at});
    }
    const auto titleOf = [&](qsizetype entry) {
        const Folded& folded = *m_rows[size_t(entry)].folded;
        return SearchIndex::Title{&folded.entry.title, &folded.title, folded.plain};
    };
    QList<SearchHit> out;
    for (const SearchIndex::Match& match : SearchIndex::best(std::move(matches), limit, titleOf, words)) {
        const Folded& folded = *m_rows[size_t(match.entry)].folded;
        SearchHit hit = SearchIndex::hit(folded.entry, match);
        if (hit.id.isNull())
            hit.id = searchCacheId(folded.prefix, folded.uuid);
        out << hit;
    }
    return out;
}
