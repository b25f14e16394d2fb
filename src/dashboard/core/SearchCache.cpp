#include "dashboard/core/SearchCache.h"

#include "dashboard/core/SearchIndex.h"
#include "model/core/Clock.h"
#include "model/core/Database.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <bit>
#include <queue>

namespace {

// What the texts of every entry depend on beyond the records: dates are shown in the locale and
// the time zone.
QString searchCacheContext() {
    return QLocale().name() + QLatin1Char('|') + QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

template <class T> bool searchCacheSame(const RecordList<T>& a, const RecordList<T>& b) {
    return a.sharesStorageWith(b);
}

// Appends the text's space-free tokens, sorted and each once.
template <class Id> void searchCacheTokens(const QString& text, std::vector<quint32>& out, const Id& id) {
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            out.push_back(id(QStringView(text).mid(start, i - start)));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void searchCacheVarint(std::vector<quint8>& out, quint32 value) {
    while (value >= 0x80) {
        out.push_back(quint8(value | 0x80));
        value >>= 7;
    }
    out.push_back(quint8(value));
}

quint32 searchCacheReadVarint(const quint8*& at) {
    quint32 value = *at & 0x7F;
    for (int shift = 7; *at++ & 0x80; shift += 7)
        value |= quint32(*at & 0x7F) << shift;
    return value;
}

// The token numbers as their byte count, then the first and the gaps between the next ones.
void searchCacheEncode(std::vector<quint8>& out, const std::vector<quint32>& tokens) {
    static thread_local std::vector<quint8> bytes;
    bytes.clear();
    quint32 last = 0;
    for (quint32 token : tokens) {
        searchCacheVarint(bytes, token - last);
        last = token;
    }
    searchCacheVarint(out, quint32(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Which characters a text holds, as 32 bits: letters one each, the rest shared. A word can only
// lie in a text whose bits hold all of its own.
quint32 searchCacheChars(QStringView text) {
    quint32 bits = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        bits |= quint32(1) << (u >= 'a' && u <= 'z' ? u - 'a' : 26 + u % 6);
    }
    return bits;
}

bool searchCacheHas(const std::vector<quint64>& bits, quint32 token) {
    return bits[token / 64] & (quint64(1) << (token % 64));
}

// How many entries ahead of the one ranked its title is asked into the cache.
constexpr size_t searchCachePrefetchAhead = 8;

// The lower case of a plain title, which is its fold, in `into`.
const QString& searchCacheLowered(const QString& title, QString& into) {
    into.resize(title.size());
    // Plain units, so the compiler sweeps several at once.
    const auto* from = reinterpret_cast<const char16_t*>(title.utf16());
    auto* to = reinterpret_cast<char16_t*>(into.data());
    const qsizetype size = title.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = from[i];
        to[i] = char16_t(c - u'A') < 26 ? char16_t(c + 32) : c;
    }
    return into;
}

} // namespace

size_t qHash(const SearchCache::Inputs& inputs, size_t seed) {
    return qHashMulti(seed, inputs.name, inputs.other, inputs.number);
}

SearchCache::SearchCache() = default;
SearchCache::~SearchCache() = default;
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
    m_rows.clear();
    m_titles.clear();
    m_tokens.clear();
    m_folded.clear();
    m_inputs.clear();
    m_inputIds.clear();
    m_tokenTable.clear();
    m_tokenText.clear();
    m_tokenAt.clear();
    m_lastWords.clear();
    m_lastHolding.clear();
    m_lastKeptWords.clear();
    m_lastKept.clear();
}

QStringView SearchCache::token(quint32 id) const {
    const qsizetype start = m_tokenAt[id];
    const qsizetype end = id + 1 < m_tokenAt.size() ? m_tokenAt[id + 1] : m_tokenText.size();
    return QStringView(m_tokenText).mid(start, end - start - 1); // less its line feed
}

quint32 SearchCache::tokenId(QStringView text) {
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
    size_t slot = qHash(text) & mask;
    for (; m_tokenTable[slot]; slot = (slot + 1) & mask)
        if (token(m_tokenTable[slot] - 1) == text)
            return m_tokenTable[slot] - 1;
    const auto id = quint32(m_tokenAt.size());
    m_tokenTable[slot] = id + 1;
    m_tokenAt.push_back(quint32(m_tokenText.size()));
    m_tokenText += text;
    m_tokenText += QLatin1Char('\n');
    // The last query's tokens don't know the new one.
    m_lastWords.clear();
    m_lastHolding.clear();
    return id;
}

quint32 SearchCache::inputsId(const Inputs& inputs) {
    const auto found = m_inputIds.constFind(inputs);
    if (found != m_inputIds.constEnd())
        return *found;
    const auto id = quint32(m_inputs.size());
    m_inputs.push_back(inputs);
    m_inputIds.insert(inputs, id);
    return id;
}

void SearchCache::refresh(const Database& db, const std::atomic<bool>* stop,
                          const std::function<void()>* inRecord) {
    const QString context = searchCacheContext();
    // Tokens of records gone stay in the dictionary; start it afresh before it holds more of
    // those than live ones.
    if (context != m_context || qsizetype(m_tokenAt.size()) > 2 * m_tokensAfterRebuild + 4096 ||
        m_inputs.size() > 2 * m_slots.size() + 4096)
        forget();
    const QDate today = Clock::now().toLocalTime().date();
    const bool sameDay = today == m_day;
    std::vector<Slot> slots;
    slots.reserve(size_t(db.clients.size() + db.projects.size() + db.tasks.size() + db.suppliers.size() +
                         db.invoices.size() + db.quotes.size() + db.recurring.size()));
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    std::vector<QString> titles;
    titles.reserve(m_titles.size());
    std::vector<quint8> tokens;
    tokens.reserve(m_tokens.size());
    QString folded;
    folded.reserve(m_folded.size());
    qsizetype indexed = 0;

    // The record's slot from before. Records mostly keep their places, so the walk follows the
    // previous one and looks a record up only where the two part.
    size_t cursor = 0;
    QHash<const void*, size_t> placeOf;
    const auto previous = [&](const void* record) -> const Slot* {
        if (cursor < m_slots.size() && m_slots[cursor].record == record)
            return &m_slots[cursor++];
        if (placeOf.isEmpty()) {
            placeOf.reserve(qsizetype(m_slots.size()));
            for (size_t i = 0; i < m_slots.size(); ++i)
                placeOf.insert(m_slots[i].record, i);
        }
        const auto found = placeOf.constFind(record);
        if (found == placeOf.constEnd())
            return nullptr;
        cursor = *found + 1;
        return &m_slots[*found];
    };
    // The record's entries from before when they were made from the same inputs, else made anew.
    std::vector<quint32> entryTokens;
    QString lowered;
    std::vector<bool> taken(m_slots.size());
    // The inputs' number: the record's from before when they are the same.
    const auto idOf = [&](const Slot* before, const Inputs& inputs) {
        return before && m_inputs[before->inputs] == inputs ? before->inputs : inputsId(inputs);
    };
    // Records kept as they were mostly follow each other: their entries are copied over a run of
    // them at a time, and a slot's places move by the run's shift.
    size_t runFrom = 0;
    size_t runTo = 0; // past the run's last slot
    const auto endOf = [&](size_t place) {
        if (place < m_slots.size())
            return std::array<quint32, 3>{m_slots[place].entry, m_slots[place].tokens, m_slots[place].folded};
        return std::array<quint32, 3>{quint32(m_rows.size()), quint32(m_tokens.size()),
                                      quint32(m_folded.size())};
    };
    const auto flush = [&] {
        if (runFrom == runTo)
            return;
        const Slot& first = m_slots[runFrom];
        const auto [rowEnd, tokenEnd, foldedEnd] = endOf(runTo);
        const auto shift = quint32(folded.size()) - first.folded;
        for (quint32 i = first.entry; i < rowEnd; ++i) {
            rows.push_back(m_rows[i]);
            rows.back().folded += shift;
        }
        titles.insert(titles.end(), std::make_move_iterator(m_titles.begin() + first.entry),
                      std::make_move_iterator(m_titles.begin() + rowEnd));
        tokens.insert(tokens.end(), m_tokens.begin() + first.tokens, m_tokens.begin() + tokenEnd);
        folded += QStringView(m_folded).mid(first.folded, foldedEnd - first.folded);
        runFrom = runTo = 0;
    };
    const auto take = [&](const void* record, const Slot* before, quint32 inputs, const auto& make) {
        const auto place = before ? size_t(before - m_slots.data()) : 0;
        if (before && !taken[place] && before->inputs == inputs) {
            taken[place] = true; // its titles move over
            if (runFrom == runTo || place != runTo) {
                flush();
                runFrom = place;
                runTo = place;
            }
            // Where the run's entries will be once copied.
            const Slot& first = m_slots[runFrom];
            slots.push_back({record, quint32(rows.size()) + (before->entry - first.entry),
                             quint32(tokens.size()) + (before->tokens - first.tokens),
                             quint32(folded.size()) + (before->folded - first.folded), inputs});
            ++runTo;
            return;
        }
        flush();
        if (stop && stop->load(std::memory_order_relaxed))
            return;
        if (inRecord && *inRecord)
            (*inRecord)();
        Slot slot{record, quint32(rows.size()), quint32(tokens.size()), quint32(folded.size()), inputs};
        QList<SearchIndex::Entry> entries;
        make(entries);
        for (const SearchIndex::Entry& entry : std::as_const(entries)) {
            const bool plain = SearchIndex::isPlain(entry.title);
            const QString title = plain ? QString() : SearchIndex::fold(entry.title);
            const QString& foldedTitle = plain ? searchCacheLowered(entry.title, lowered) : title;
            const QString haystack = SearchIndex::haystack(foldedTitle, entry);
            entryTokens.clear();
            searchCacheTokens(haystack, entryTokens, [this](QStringView token) { return tokenId(token); });
            searchCacheEncode(tokens, entryTokens);
            rows.push_back({quint32(folded.size()), quint32(title.size()), searchCacheChars(haystack),
                            quint8(entry.kind), plain,
                            foldedTitle.isEmpty() ? char16_t(0) : foldedTitle.at(0).unicode()});
            folded += title;
            titles.push_back(entry.title);
        }
        ++indexed;
        slots.push_back(slot);
    };
    // A status is worked out only for a record not seen before, or on a new day: the same record
    // on the same day has the same one.
    const auto status = [&](const Slot* before, const auto& compute) {
        return before && sameDay ? m_inputs[before->inputs].number : int(compute());
    };

    const SearchIndex::ClientNames names(db);
    const quint32 none = inputsId({});
    for (const Client& client : db.clients)
        take(&client, previous(&client), none,
             [&](QList<SearchIndex::Entry>& out) { SearchIndex::addClient(out, client, true); });
    // Each project, and what its tasks' entries are made from beside themselves.
    QHash<QUuid, std::pair<const Project*, quint32>> projects;
    projects.reserve(db.projects.size());
    const QString home = db.settings.currencyCode;
    for (const Project& project : db.projects) {
        const QString clientName = names.of(project.clientId);
        const Slot* before = previous(&project);
        take(&project, before, idOf(before, {clientName, home, 0}), [&](QList<SearchIndex::Entry>& out) {
            SearchIndex::addProject(out, project, clientName, home, true);
        });
        if (!projects.contains(project.id))
            projects.insert(project.id, {&project, inputsId({clientName, project.name, 1})});
    }
    for (const TaskItem& task : db.tasks) {
        const auto found = task.projectId ? projects.constFind(*task.projectId) : projects.constEnd();
        const bool known = found != projects.constEnd();
        const Project* project = known ? found->first : nullptr;
        take(&task, previous(&task), known ? found->second : none, [&](QList<SearchIndex::Entry>& out) {
            out << SearchIndex::task(task, project, project ? names.of(project->clientId) : QString());
        });
    }
    for (const Supplier& supplier : db.suppliers)
        take(&supplier, previous(&supplier), none,
             [&](QList<SearchIndex::Entry>& out) { out << SearchIndex::supplier(supplier); });
    const QDateTime now = Clock::now();
    for (const Invoice& invoice : db.invoices) {
        const QString clientName = names.of(invoice.clientId);
        const Slot* before = previous(&invoice);
        const int state = status(before, [&] { return invoice.status(now); });
        const QString currency = invoice.currency(db.settings);
        take(&invoice, before, idOf(before, {clientName, currency, state}),
             [&](QList<SearchIndex::Entry>& out) {
                 out << SearchIndex::invoice(invoice, clientName, InvoiceStatus(state), currency);
             });
    }
    for (const Quote& quote : db.quotes) {
        const QString clientName = names.of(quote.clientId);
        const Slot* before = previous(&quote);
        const int state = status(before, [&] { return quote.status(); });
        const QString currency = quote.currency(db.settings);
        take(&quote, before, idOf(before, {clientName, currency, state}),
             [&](QList<SearchIndex::Entry>& out) {
                 out << SearchIndex::quote(quote, clientName, QuoteStatus(state), currency);
             });
    }
    for (const RecurringInvoice& recurring : db.recurring) {
        const QString clientName = names.of(recurring.clientId);
        const Slot* before = previous(&recurring);
        take(&recurring, before, idOf(before, {clientName, {}, 0}),
             [&](QList<SearchIndex::Entry>& out) { out << SearchIndex::recurring(recurring, clientName); });
    }

    flush();
    if (stop && stop->load(std::memory_order_relaxed)) {
        forget();
        m_db.reset();
        return;
    }
    const auto fit = [](auto& list) {
        if (list.capacity() > list.size() + list.size() / 8)
            list.shrink_to_fit();
    };
    fit(slots);
    fit(rows);
    fit(titles);
    fit(tokens);
    if (folded.capacity() > folded.size() + folded.size() / 8)
        folded.squeeze();
    m_slots = std::move(slots);
    m_rows = std::move(rows);
    m_titles = std::move(titles);
    m_tokens = std::move(tokens);
    m_folded = std::move(folded);
    m_db = std::make_unique<Database>(db);
    m_day = today;
    m_context = context;
    m_lastIndexed = indexed;
    if (indexed == qsizetype(m_slots.size()))
        m_tokensAfterRebuild = qsizetype(m_tokenAt.size());
}

void SearchCache::prepare(const Database& db, const std::atomic<bool>* stop,
                          const std::function<void()>* inRecord) {
    if (upToDate(db)) {
        m_lastIndexed = 0;
    } else {
        refresh(db, stop, inRecord);
        // Entries are numbered afresh.
        m_lastKeptWords.clear();
        m_lastKept.clear();
    }
}

std::vector<quint64> SearchCache::tokensHolding(const QString& word,
                                                const std::vector<quint64>* within) const {
    std::vector<quint64> bits((m_tokenAt.size() + 63) / 64);
    if (within) {
        // A longer word lies only in tokens that held its beginning.
        for (size_t block = 0; block < within->size(); ++block)
            for (quint64 rest = (*within)[block]; rest; rest &= rest - 1) {
                const auto id = quint32(block * 64 + size_t(std::countr_zero(rest)));
                if (token(id).contains(word))
                    bits[block] |= quint64(1) << (id % 64);
            }
        return bits;
    }
    qsizetype from = 0;
    for (qsizetype at = m_tokenText.indexOf(word, from); at >= 0; at = m_tokenText.indexOf(word, from)) {
        const auto next = std::upper_bound(m_tokenAt.begin(), m_tokenAt.end(), quint32(at));
        const auto token = size_t(next - m_tokenAt.begin() - 1);
        bits[token / 64] |= quint64(1) << (token % 64);
        if (next == m_tokenAt.end())
            break;
        from = *next;
    }
    return bits;
}

SearchIndex::Entry SearchCache::entryAt(size_t row) const {
    const auto slot = std::upper_bound(m_slots.begin(), m_slots.end(), quint32(row),
                                       [](quint32 at, const Slot& s) { return at < s.entry; }) -
                      1;
    const qsizetype index = qsizetype(row - slot->entry);
    const Inputs& inputs = m_inputs[slot->inputs];
    switch (SearchKind(m_rows[slot->entry].kind)) {
    case SearchKind::client:
        return *SearchIndex::clientEntry(*static_cast<const Client*>(slot->record), index, true);
    case SearchKind::project:
        return *SearchIndex::projectEntry(*static_cast<const Project*>(slot->record), index, inputs.name,
                                          inputs.other, true);
    case SearchKind::task: {
        const auto& task = *static_cast<const TaskItem*>(slot->record);
        const Project* project = nullptr;
        if (inputs.number && task.projectId)
            for (const Project& candidate : std::as_const(*m_db).projects)
                if (candidate.id == *task.projectId) {
                    project = &candidate;
                    break;
                }
        return SearchIndex::task(task, project, inputs.name);
    }
    case SearchKind::supplier:
        return SearchIndex::supplier(*static_cast<const Supplier*>(slot->record));
    case SearchKind::invoice:
        return SearchIndex::invoice(*static_cast<const Invoice*>(slot->record), inputs.name,
                                    InvoiceStatus(inputs.number), inputs.other);
    case SearchKind::quote:
        return SearchIndex::quote(*static_cast<const Quote*>(slot->record), inputs.name,
                                  QuoteStatus(inputs.number), inputs.other);
    case SearchKind::recurring:
    case SearchKind::note:
    case SearchKind::login:
    case SearchKind::file:
    case SearchKind::expense:
        break;
    }
    return SearchIndex::recurring(*static_cast<const RecurringInvoice*>(slot->record), inputs.name);
}

QList<SearchHit> SearchCache::search(const Database& db, const QString& query, int limit) {
    const QStringList words = SearchIndex::words(query);
    if (words.isEmpty() || limit <= 0)
        return {};
    prepare(db);

    // The tokens holding each word; a word that extends one of the last query's is looked for
    // only in the tokens that held that one.
    std::vector<std::vector<quint64>> holding;
    for (const QString& word : words) {
        qsizetype longest = -1;
        for (qsizetype i = 0; i < m_lastWords.size(); ++i)
            if (word.startsWith(m_lastWords[i]) &&
                (longest < 0 || m_lastWords[i].size() > m_lastWords[longest].size()))
                longest = i;
        if (longest >= 0 && m_lastWords[longest] == word)
            holding.push_back(m_lastHolding[size_t(longest)]);
        else
            holding.push_back(tokensHolding(word, longest >= 0 ? &m_lastHolding[size_t(longest)] : nullptr));
    }
    m_lastWords = words;
    m_lastHolding = holding;

    // The entries holding every word. Each entry's tokens are read until every word is found; a
    // query of more than 64 words is read 64 words at a time.
    quint32 needed = 0;
    for (const QString& word : words)
        needed |= searchCacheChars(word);
    // When each word of the last query lies inside one of this query's, as while one is typed on,
    // an entry holding this query held that one: only the last query's entries are read.
    const bool narrower =
        !m_lastKeptWords.isEmpty() &&
        std::all_of(m_lastKeptWords.begin(), m_lastKeptWords.end(), [&](const QString& last) {
            return std::any_of(words.begin(), words.end(),
                               [&](const QString& word) { return word.contains(last); });
        });
    std::vector<quint32> kept;
    if (narrower)
        kept = std::move(m_lastKept);
    for (size_t from = 0; from < holding.size(); from += 64) {
        const size_t count = std::min<size_t>(64, holding.size() - from);
        const quint64 all = count == 64 ? ~quint64(0) : (quint64(1) << count) - 1;
        std::vector<quint32> next;
        const quint8* at = m_tokens.data();
        size_t candidate = 0;
        const bool within = from > 0 || narrower;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (within && candidate == kept.size())
                break;
            const quint32 size = searchCacheReadVarint(at);
            const quint8* end = at + size;
            if (within && kept[candidate] != i) {
                at = end;
                continue;
            }
            ++candidate;
            if ((m_rows[i].chars & needed) != needed) {
                at = end;
                continue;
            }
            quint64 found = 0;
            for (quint32 token = 0; at < end && found != all;) {
                token += searchCacheReadVarint(at);
                for (size_t w = 0; w < count; ++w)
                    if (searchCacheHas(holding[from + w], token))
                        found |= quint64(1) << w;
            }
            at = end;
            if (found == all)
                next.push_back(quint32(i));
        }
        kept = std::move(next);
    }
    m_lastKeptWords = words;
    m_lastKept = kept;

    QList<SearchIndex::Match> matches;
    matches.reserve(qsizetype(kept.size()));
    // A word scores most at the title's start, and the phrase only there: a title starting with
    // none of the words' first letters scores at most its kind and 80 a word. Those titles are
    // ranked after the others, and one below the `limit` best scores found by then can't be shown,
    // so it isn't ranked.
    std::priority_queue<int, std::vector<int>, std::greater<>> best;
    const auto startsNoWord = [&](const Row& row) {
        return std::none_of(words.begin(), words.end(),
                            [&](const QString& word) { return word.at(0).unicode() == row.start; });
    };
    QString lowered;
    for (const bool later : {false, true}) {
        for (size_t k = 0; k < kept.size(); ++k) {
            // Each title lies in its own record, out of the cache: asked for a few entries ahead,
            // it arrives while the ones before are ranked.
            if (k + searchCachePrefetchAhead < kept.size()) {
                const char* ahead =
                    reinterpret_cast<const char*>(m_titles[kept[k + searchCachePrefetchAhead]].constData());
                for (int line = 0; line < 4; ++line)
                    __builtin_prefetch(ahead + 64 * line);
            }
            const quint32 i = kept[k];
            const Row& row = m_rows[i];
            if (startsNoWord(row) != later)
                continue;
            if (later && qsizetype(best.size()) == limit &&
                SearchIndex::bonus(SearchKind(row.kind)) + 80 * int(words.size()) < best.top())
                continue;
            qsizetype first = -1;
            const int score = SearchIndex::rank(
                row.plain ? searchCacheLowered(m_titles[i], lowered)
                          : QString::fromRawData(m_folded.constData() + row.folded, row.foldedSize),
                words, SearchKind(row.kind), &first);
            matches.append({qsizetype(i), score, {}, first});
            if (qsizetype(best.size()) < limit) {
                best.push(score);
            } else if (score > best.top()) {
                best.pop();
                best.push(score);
            }
        }
    }
    // Each match knows where its first word starts, so the folded titles aren't read again.
    const QString none;
    const auto titleOf = [&](qsizetype entry) {
        return SearchIndex::Title{&m_titles[size_t(entry)], &none, m_rows[size_t(entry)].plain};
    };
    QList<SearchHit> out;
    for (const SearchIndex::Match& match : SearchIndex::best(std::move(matches), limit, titleOf, words))
        out << SearchIndex::hit(entryAt(size_t(match.entry)), match);
    return out;
}
