/*
 * Turns the workspace's records into searchable entries and ranks them against a query. Each entry
 * carries a title, a subtitle and further texts; all of them can match, but apart from a bonus for
 * the kind only the title earns points. A search folds the query and the texts alike, drops
 * entries that lack a word, scores the rest and sorts just those that can still be among the first
 * hits. Equal scores are ordered by the snippet shown and then by entry number, so the order in
 * which entries are made is part of the result. Single entries can also be made again by their
 * place within a client or project, which holds only while both ways of making them count alike.
 */
#include "dashboard/core/SearchIndex.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "model/core/Fmt.h"
#include "projects/core/ProjectWords.h"
#include "ui/core/FileSizeText.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

const QString searchIndexDot = QStringLiteral(" \u00B7 ");
const QString searchIndexEllipsis = QStringLiteral("\u2026");
// How many characters stay before the first query word when a long title is cut. The word's place
// must be greater than this before anything is cut off in front.
constexpr int searchIndexLead = 30;

// The parts that aren't empty, joined by " · ".
QString searchJoin(std::initializer_list<QString> parts) {
    QString out;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        if (!out.isEmpty())
            out += searchIndexDot;
        out += part;
    }
    return out;
}

// Dates are written as the lists show them ("20 Mar 2026"), so a month is found by its name.
QString searchDue(const std::optional<QDateTime>& date) {
    return date ? QStringLiteral("Due ") + Fmt::day(*date) : QString();
}

// Only the first unit changes, so "active" becomes "Active"; the check keeps an empty word from
// being indexed.
QString searchCapitalised(QString word) {
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

// The prefix keeps kinds of records apart, even notes and activities, which share one SearchKind.
// SearchHitModel uses the id as the key of a row, so it has to stay the same for the same record
// between searches.
QString searchId(const char* prefix, const QUuid& id) {
    return QLatin1String(prefix) + id.toString(QUuid::WithoutBraces).toUpper();
}

// A login with no name, username or address can't be told from an empty row; its notes alone
// don't make it worth finding.
bool searchLoginShown(const Credential& login) {
    return !login.name.isEmpty() || !login.username.isEmpty() || !login.url.isEmpty();
}

QStringList searchLineTexts(const QStringList& leading, const QList<InvoiceLine>& lines) {
    QStringList out = leading;
    for (const InvoiceLine& line : lines)
        out << line.description;
    return out;
}

// Order of titles: Unicode code points, so a character beyond the 16-bit range sorts after
// U+E000–U+FFFF as it does by code point, not before them as its UTF-16 surrogates would.
char16_t searchCodePointKey(char16_t unit) {
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    if (unit >= 0xD800)
        return char16_t(unit + 0x2000);
    return unit;
}

// A snippet as the ranking compares it. A title of ASCII on one line, the usual case, is compared
// as a view of it with the ellipses beside, so thousands of equal scores cost no copies; any other
// is made by snippet() and canonically composed.
struct SearchSortKey {
    // Points into the list that best() holds, which must not change or detach while keys exist.
    const SearchIndex::Match* match = nullptr;
    // Views either the record's title, which has to outlive the key, or `composed` beside it. The
    // latter survives moving the key, as a moved QString keeps its heap buffer.
    QStringView body;
    bool lead = false;  // "…" before
    bool trail = false; // "…" after
    QString shown;      // the snippet, when it was made
    QString composed;   // what body views then

    // The length with the ellipses counted as one unit each, matching the places that at() takes.
    qsizetype size() const { return body.size() + (lead ? 1 : 0) + (trail ? 1 : 0); }
    char16_t at(qsizetype i) const {
        // The decrement also runs when the place isn't 0, which turns a place in the snippet into
        // one in the body: with a leading ellipsis, place 1 is body unit 0.
        if (lead && i-- == 0)
            return 0x2026;
        // Past the body only the trailing ellipsis is left, so the caller has to stay below
        // size().
        return i < body.size() ? body.at(i).unicode() : char16_t(0x2026);
    }
};

QString searchShown(const SearchSortKey& key) {
    QString out;
    out.reserve(key.size());
    if (key.lead)
        out += searchIndexEllipsis;
    out += key.body;
    if (key.trail)
        out += searchIndexEllipsis;
    return out;
}

// How many units `x` and `y` share from the start, reading four at a time: thousands of equal
// scores often share their snippets whole, and each is compared with the worst shown one.
qsizetype searchCommonLength(const char16_t* x, const char16_t* y, qsizetype n) {
    qsizetype i = 0;
    // Only in little-endian order does the lowest differing bit belong to the earliest differing
    // unit; elsewhere the plain loop below does all the work.
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= n; i += 4) {
            quint64 u, v;
            // Copied rather than read through a cast pointer, since the text needn't be aligned
            // for eight bytes.
            std::memcpy(&u, x + i, sizeof u);
            std::memcpy(&v, y + i, sizeof v);
            if (u != v)
                return i + std::countr_zero(u ^ v) / 16;
        }
    }
    while (i < n && x[i] == y[i])
        ++i;
    return i;
}

// Negative, zero or positive as `a` sorts before, with or after `b`. Snippets are compared as
// they'd read with their ellipses, without being built.
int searchCompare(const SearchSortKey& a, const SearchSortKey& b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    if (a.lead == b.lead) {
        // Equal starts: skip the bodies' common part in one sweep.
        const qsizetype m = std::min(a.body.size(), b.body.size());
        i = searchCommonLength(a.body.utf16(), b.body.utf16(), m) + (a.lead ? 1 : 0);
    }
    // Goes on from the end of the common part, where one side may already be at its trailing
    // ellipsis. When only one side has a leading ellipsis nothing was skipped and the comparison
    // begins at 0.
    for (; i < n; ++i) {
        const char16_t x = a.at(i);
        const char16_t y = b.at(i);
        if (x != y)
            return searchCodePointKey(x) < searchCodePointKey(y) ? -1 : 1;
    }
    // One is the beginning of the other: the shorter comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Canonically composed; below U+0300 every text already is.
QString searchComposed(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x300)
            return text.normalized(QString::NormalizationForm_C);
    return text;
}

// Where each user-perceived character of `text` starts, and the text's end.
QList<qsizetype> searchBoundaries(const QString& text) {
    // An empty text gives just {0}, so the number of characters is always the list's size less
    // one.
    QList<qsizetype> out{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        out << finder.position();
    if (out.last() != text.size())
        out << text.size();
    return out;
}

// Where the word first starts in the title from `from`, -1 nowhere. Its first unit is looked for
// with the library's vector scan and the rest compared there: a title's letters seldom repeat a
// word's first one, and ranking reads tens of thousands of titles for a short query.
qsizetype searchFind(QStringView title, QStringView word, qsizetype from = 0) {
    // An empty word has no first unit to look for, and slicing one off it would be out of range.
    if (word.isEmpty())
        return title.indexOf(word, from);
    const QStringView rest = word.sliced(1);
    for (qsizetype at = title.indexOf(word.front(), from); at >= 0;
         at = title.indexOf(word.front(), at + 1)) {
        if (at + word.size() > title.size())
            return -1;
        if (title.sliced(at + 1, rest.size()) == rest)
            return at;
    }
    return -1;
}

// Whether the word follows a space or a hyphen somewhere in the title, looking from `first`, its
// first place.
bool searchFollowsBreak(const QString& title, const QString& word, qsizetype first) {
    // Place 0 has nothing before it and -1 means no place is left, so either ends the loop. In
    // "shop op" the word "op" is first found at 2, after "h", and then at 5, after the space,
    // which counts.
    for (qsizetype at = first; at > 0; at = searchFind(title, word, at + 1)) {
        const QChar before = title.at(at - 1);
        if (before == QLatin1Char(' ') || before == QLatin1Char('-'))
            return true;
    }
    return false;
}

SearchSortKey searchSortKey(const SearchIndex::Match& match, const SearchIndex::Title& of,
                            const QStringList& words) {
    SearchSortKey key;
    key.match = &match;
    const QString& title = *of.text;
    if (!of.plain) {
        // A line feed or a character beyond ASCII can make the snippet differ from a plain slice
        // of the title, so it is built in full. The composed form is for comparing only; `shown`
        // is what the hit displays.
        key.shown = SearchIndex::snippet(title, words);
        key.composed = searchComposed(key.shown);
        key.body = key.composed;
        return key;
    }
    key.body = title;
    if (title.size() <= SearchIndex::snippetLength || words.isEmpty())
        return key;
    // One unit is one character, and folding ASCII is lower case alone: places are the same.
    const qsizetype at = match.at >= -1 ? match.at : of.folded->indexOf(words.first());
    // The first word matched outside the title, so there is no place to cut around and the whole
    // title stays.
    if (at < 0)
        return key;
    // The same cut as snippet() makes, and the two have to agree. A word at 50 gives a start of 20
    // and a leading ellipsis; one at 30 gives a start of 0 and none.
    const qsizetype start = at > searchIndexLead ? at - searchIndexLead : 0;
    const qsizetype end = std::min(start + SearchIndex::snippetLength, title.size());
    key.body = QStringView(title).mid(start, end - start);
    key.lead = at > searchIndexLead;
    key.trail = end < title.size();
    return key;
}

// What the words add when they make the whole title (1000 and 500) or how it begins (500).
int searchPhraseBonus(const QString& foldedTitle, const QStringList& words) {
    // The words joined by single spaces: the whole title, or how it begins.
    qsizetype at = 0;
    bool prefix = true;
    for (qsizetype i = 0; prefix && i < words.size(); ++i) {
        if (i > 0)
            prefix = at < foldedTitle.size() && foldedTitle.at(at++) == QLatin1Char(' ');
        prefix = prefix && QStringView(foldedTitle).mid(at).startsWith(words[i]);
        at += words[i].size();
    }
    if (!prefix)
        return 0;
    return at == foldedTitle.size() ? 1500 : 500;
}

} // namespace

// Makes texts comparable whatever their case or accents: "Café Straße" becomes "cafe strasse". The
// query and the titles must both go through it, and the short way for ASCII has to give what the
// long way would, because an ASCII query is matched against folded text of either sort. The result
// can be longer or shorter than the text, so places in one don't carry over to the other.
QString SearchIndex::fold(const QString& text) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLower();
    // Compatibility decomposition splits "é" into "e" and a combining accent, which the loop then
    // drops as a non-spacing mark.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString bare;
    bare.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        char32_t code = decomposed.at(i).unicode();
        qsizetype length = 1;
        // Characters beyond the 16-bit range take two units and have to be classified as a whole;
        // half a pair would tell nothing of its category.
        if (decomposed.at(i).isHighSurrogate() && i + 1 < decomposed.size() &&
            decomposed.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1));
            length = 2;
        }
        if (QChar::category(code) != QChar::Mark_NonSpacing)
            bare.append(decomposed.mid(i, length));
        i += length - 1;
    }
    // Simple case folding keeps "ß" (and makes it of "ẞ"); full folding writes it "ss".
    QString folded = bare.toCaseFolded();
    folded.replace(QChar(0x00DF), QLatin1String("ss"));
    return folded;
}

// Splits the folded query at white space, so words are never empty and never hold a space: "  Acme
// Web " gives "acme" and "web". A blank query gives an empty list, which search() answers with no
// hits.
QStringList SearchIndex::words(const QString& query) {
    const QString folded = fold(query);
    QStringList out;
    qsizetype start = -1;
    // Runs one step past the end, which counts as a space, so that a word ending the query is
    // closed too.
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool space = i == folded.size() || folded.at(i).isSpace();
        if (space && start >= 0) {
            out << folded.mid(start, i - start);
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return out;
}

// Cuts a long title to snippetLength characters around the first query word, with ellipses outside
// that length. The words must be folded already. A text without the first word comes back whole,
// however long, with only its line feeds changed.
QString SearchIndex::snippet(const QString& text, const QStringList& words) {
    QString flat = text;
    if (flat.contains(QLatin1Char('\n')))
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (flat.size() <= snippetLength) // never more characters than UTF-16 units
        return flat;
    if (words.isEmpty())
        return flat;
    // In ASCII every unit is one character, folded or not, and folding is lower case alone.
    const bool ascii = std::all_of(flat.cbegin(), flat.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const QList<qsizetype> characters = ascii ? QList<qsizetype>() : searchBoundaries(flat);
    // The list of boundaries also holds the text's end, which starts no character.
    const qsizetype count = ascii ? flat.size() : characters.size() - 1;
    if (count <= snippetLength)
        return flat;
    const QString folded = ascii ? QString() : fold(flat);
    const qsizetype at =
        ascii ? flat.indexOf(words.first(), 0, Qt::CaseInsensitive) : folded.indexOf(words.first());
    if (at < 0)
        return flat;
    // Characters before the word, counted in the folded text; the offset then applies to the text.
    qsizetype before = at;
    if (!ascii) {
        const QList<qsizetype> foldedCharacters = searchBoundaries(folded);
        // The last boundary not after `at` belongs to the character holding it: with boundaries 0,
        // 1, 2, 3 and a place of 2, upper_bound gives index 3, and 3 - 1 is 2.
        before = std::upper_bound(foldedCharacters.begin(), foldedCharacters.end(), at) -
                 foldedCharacters.begin() - 1;
    }
    const auto unitAt = [&](qsizetype character) { return ascii ? character : characters[character]; };
    // Folding can add characters, as "ß" becomes "ss", so a place counted in the folded text may
    // lie past the end of the shown one; the limit keeps the lookups below within the list.
    const qsizetype start = std::min(before > searchIndexLead ? before - searchIndexLead : 0, count);
    const qsizetype end = std::min(start + snippetLength, count);
    QString out = flat.mid(unitAt(start), unitAt(end) - unitAt(start));
    if (before > searchIndexLead)
        out.prepend(searchIndexEllipsis);
    if (end < count)
        out.append(searchIndexEllipsis);
    return out;
}

// Everything an entry can be found by, in one folded text. The spaces between the parts keep a
// word from matching across two of them, since no query word holds a space. The title comes folded
// already because the caller needs it for ranking too.
QString SearchIndex::haystack(const QString& foldedTitle, const Entry& entry) {
    QString out = foldedTitle + QLatin1Char(' ') + fold(entry.subtitle) + QLatin1Char(' ');
    for (qsizetype i = 0; i < entry.other.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(' ');
        out += fold(entry.other[i]);
    }
    return out;
}

// Each word has to occur somewhere in the haystack, in any order and also inside longer words;
// otherwise there is no score at all, which differs from a score of 0.
std::optional<int> SearchIndex::score(const QString& foldedTitle, const QString& haystack,
                                      const QStringList& words, SearchKind kind) {
    if (words.isEmpty())
        return std::nullopt;
    for (const QString& word : words)
        if (!haystack.contains(word))
            return std::nullopt;
    return rank(foldedTitle, words, kind);
}

// Expects an entry already known to hold the words, and looks at its title alone. A client "Acme
// Web" searched for "acme web" gets 60 for its kind, 1500 as the whole title, 120 for the word at
// the start and 80 for the one after a space: 1760. Words found only outside the title add
// nothing.
int SearchIndex::rank(const QString& foldedTitle, const QStringList& words, SearchKind kind,
                      qsizetype* firstAt) {
    int total = bonus(kind) + searchPhraseBonus(foldedTitle, words);
    // Each word: at the start, after a space or hyphen, or anywhere in the title.
    for (const QString& word : words) {
        const qsizetype first = searchFind(foldedTitle, word);
        // This place is in the folded title, -1 when the word isn't there. It is also a place in
        // the title itself only when that is plain.
        if (firstAt && &word == &words.first())
            *firstAt = first;
        if (first == 0)
            total += 120;
        else if (first > 0)
            total += searchFollowsBreak(foldedTitle, word, first) ? 80 : 40;
    }
    return total;
}

// Weighs kinds against each other when the titles say little. It can outweigh a weak title match:
// a client found only by its address gets 60, a note with the word inside another word 40.
int SearchIndex::bonus(SearchKind kind) {
    switch (kind) {
    case SearchKind::client:
    case SearchKind::project:
        return 60;
    case SearchKind::task:
    case SearchKind::invoice:
    case SearchKind::quote:
        return 40;
    case SearchKind::recurring:
    case SearchKind::supplier:
        return 20;
    case SearchKind::note:
    case SearchKind::login:
    case SearchKind::file:
    case SearchKind::expense:
        break;
    }
    return 0;
}

// For such a title folding keeps every place and a snippet is a mere slice, which lets
// searchSortKey() compare without copying. Line feeds are excluded because snippet() replaces
// them. An empty title is plain.
bool SearchIndex::isPlain(const QString& title) {
    return std::all_of(title.cbegin(), title.cend(),
                       [](QChar c) { return c.unicode() < 0x80 && c != QLatin1Char('\n'); });
}

// Returns at most `limit` matches in the order shown, with their snippets filled in. The texts
// that titleOf points to must stay where they are until it returns, as the sort keys view them.
QList<SearchIndex::Match> SearchIndex::best(QList<Match> matches, int limit,
                                            const std::function<Title(qsizetype entry)>& titleOf,
                                            const QStringList& words) {
    // Also needed by the selection below, which reads the element at limit - 1.
    if (limit <= 0)
        return {};
    // Only matches scoring at least the limit-th best score can be among the first `limit`, so
    // only their snippets are made for comparing.
    if (matches.size() > limit) {
        std::vector<int> scores;
        scores.reserve(size_t(matches.size()));
        for (const Match& match : std::as_const(matches))
            scores.push_back(match.score);
        // Puts the limit-th highest score in its sorted place without sorting the rest. With a
        // limit of 2 and scores 100, 80, 80, 40 the threshold is 80, and three matches stay
        // because their snippets have yet to decide the tie.
        std::nth_element(scores.begin(), scores.begin() + (limit - 1), scores.end(), std::greater<>());
        const int threshold = scores[size_t(limit - 1)];
        matches.removeIf([threshold](const Match& match) { return match.score < threshold; });
    }
    std::vector<SearchSortKey> keys;
    keys.reserve(size_t(matches.size()));
    for (const Match& match : std::as_const(matches))
        keys.push_back(searchSortKey(match, titleOf(match.entry), words));
    // The entry number comes last because partial_sort keeps no order among equals; without it,
    // hits with the same score and snippet could change places between searches.
    const auto before = [](const SearchSortKey& a, const SearchSortKey& b) {
        if (a.match->score != b.match->score)
            return a.match->score > b.match->score;
        if (const int order = searchCompare(a, b))
            return order < 0;
        return a.match->entry < b.match->entry;
    };
    const auto shown = keys.begin() + std::min<qsizetype>(limit, qsizetype(keys.size()));
    std::partial_sort(keys.begin(), shown, keys.end(), before);
    QList<Match> out;
    out.reserve(shown - keys.begin());
    for (auto it = keys.begin(); it != shown; ++it) {
        Match match = *it->match;
        // A null `shown` marks a key that only viewed its title, so its text is put together now,
        // for the few hits returned.
        match.title = it->shown.isNull() ? searchShown(*it) : it->shown;
        out << match;
    }
    return out;
}

// The title is the match's snippet rather than the entry's full title; the values follow the order
// of SearchHit's fields.
SearchHit SearchIndex::hit(const Entry& entry, const Match& match) {
    return {entry.id, entry.kind, match.title, entry.subtitle, entry.target, match.score};
}

QList<SearchHit> SearchIndex::search(const Database& db, const QString& query, bool money, bool logins,
                                     int limit) {
    const QStringList queryWords = words(query);
    if (queryWords.isEmpty())
        return {};
    // The entry numbers used from here on are places in this list, and `folded` grows in step with
    // it. Both are complete before best() takes pointers into them.
    const QList<Entry> all = entries(db, money, logins);
    QStringList folded;
    QList<Match> matches;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Entry& entry = all[i];
        folded << fold(entry.title);
        if (const std::optional<int> points =
                score(folded[i], haystack(folded[i], entry), queryWords, entry.kind))
            matches.append({i, *points, {}});
    }
    const auto titleOf = [&](qsizetype entry) {
        return Title{&all[entry].title, &folded[entry], isPlain(all[entry].title)};
    };
    QList<SearchHit> out;
    for (const Match& match : best(std::move(matches), limit, titleOf, queryWords))
        out << hit(all[match.entry], match);
    return out;
}

// Where two clients share an id, the first one's name counts.
SearchIndex::ClientNames::ClientNames(const Database& db) : m_db(db) {
    m_names.reserve(db.clients.size());
    for (const Client& client : db.clients)
        if (!m_names.contains(client.id))
            m_names.insert(client.id, client.name);
}

// Clients not in the list are asked of the database once, and the answer is kept even when it is
// empty, so many documents of one missing client cost a single lookup. No id gives an empty name.
QString SearchIndex::ClientNames::of(const std::optional<QUuid>& clientId) const {
    if (!clientId)
        return {};
    const auto found = m_names.constFind(*clientId);
    if (found != m_names.constEnd())
        return *found;
    const QString name = m_db.knownClientName(clientId).value_or(QString());
    m_names.insert(*clientId, name);
    return name;
}

// The order here decides ties between equal hits: clients with their parts, projects with theirs,
// tasks, suppliers, then invoices, quotes and recurring invoices when `money` is set.
QList<SearchIndex::Entry> SearchIndex::entries(const Database& db, bool money, bool logins) {
    QList<Entry> out;
    const ClientNames names(db);
    for (const Client& client : db.clients)
        addClient(out, client, logins);
    // Points into db.projects, so tasks find their project without a scan for each. The first
    // project with an id is the one kept.
    QHash<QUuid, const Project*> projects;
    projects.reserve(db.projects.size());
    for (const Project& project : db.projects) {
        addProject(out, project, names.of(project.clientId), db.settings.currencyCode, logins);
        if (!projects.contains(project.id))
            projects.insert(project.id, &project);
    }
    for (const TaskItem& item : db.tasks) {
        // A task whose project isn't found is treated like one without a project.
        const Project* project = item.projectId ? projects.value(*item.projectId) : nullptr;
        out << task(item, project, project ? names.of(project->clientId) : QString());
    }
    for (const Supplier& saved : db.suppliers)
        out << supplier(saved);
    if (!money)
        return out;
    // One moment for all invoices, so that their statuses can't be judged at different times
    // within one search.
    const QDateTime now = Clock::now();
    for (const Invoice& document : db.invoices)
        out << invoice(document, names.of(document.clientId), document.status(now),
                       document.currency(db.settings));
    for (const Quote& document : db.quotes)
        out << quote(document, names.of(document.clientId), document.status(),
                     document.currency(db.settings));
    for (const RecurringInvoice& template_ : db.recurring)
        out << recurring(template_, names.of(template_.clientId));
    return out;
}

namespace {

SearchIndex::Entry searchClient(const Client& client) {
    QStringList other{client.industry, client.website, client.address, client.vatNumber};
    for (const Contact& contact : client.contacts)
        other << contact.name << contact.email << contact.phone << contact.jobTitle;
    // Being archived hides the client's own status, which then can't be searched for either.
    const QString status =
        client.archived ? QStringLiteral("Archived") : searchCapitalised(rawValue(client.status));
    const QString firstContact = client.contacts.isEmpty() ? QString() : client.contacts.first().name;
    return {searchId("client:", client.id),
            SearchKind::client,
            client.name,
            searchJoin({status, client.industry, firstContact}),
            other,
            {SearchTarget::Kind::client, client.id}};
}

// The note's whole text is its title, so it may be long and hold line feeds. Choosing the hit
// leads to the client, as for the other parts of one.
SearchIndex::Entry searchNote(const Client& client, const Note& note) {
    return {searchId("note:", note.id),
            SearchKind::note,
            note.text,
            searchJoin({client.name, Fmt::day(note.date)}),
            {},
            {SearchTarget::Kind::client, client.id}};
}

SearchIndex::Entry searchActivity(const Client& client, const Activity& activity) {
    return {searchId("activity:", activity.id),
            SearchKind::note,
            activity.summary,
            searchJoin({client.name, searchCapitalised(rawValue(activity.kind)), Fmt::day(activity.date)}),
            {},
            {SearchTarget::Kind::client, client.id}};
}

SearchIndex::Entry searchClientFile(const Client& client, const ProjectFile& file) {
    const QString category = file.category.value_or(QString());
    return {searchId("file:", file.id),
            SearchKind::file,
            file.name,
            searchJoin({client.name, category, FileSizeText::bytes(file.size)}),
            {category},
            {SearchTarget::Kind::client, client.id}};
}

SearchIndex::Entry searchClientLogin(const Client& client, const Credential& login) {
    const QString kind = label(login.kind);
    return {searchId("login:", login.id),
            SearchKind::login,
            login.name.isEmpty() ? kind : login.name,
            searchJoin({client.name, kind, login.username}),
            {login.username, login.url, login.notes, kind},
            {SearchTarget::Kind::client, client.id}};
}

SearchIndex::Entry searchProject(const Project& project, const QString& clientName) {
    // These texts can be found but aren't shown, so a hit may have no visible trace of the query.
    QStringList other{project.summary, project.goals, clientName};
    other << project.services;
    for (const Milestone& milestone : project.milestones)
        other << milestone.title;
    for (const Requirement& requirement : project.requirements)
        other << requirement.text;
    for (const ProjectLink& link : project.links)
        other << link.title << link.url;
    return {searchId("project:", project.id),
            SearchKind::project,
            project.numberedName(),
            searchJoin({clientName, ProjectWords::status(project.status), searchDue(project.dueDate)}),
            other,
            {SearchTarget::Kind::project, project.id}};
}

SearchIndex::Entry searchExpense(const Project& project, const Expense& expense,
                                 const QString& homeCurrency) {
    return {searchId("expense:", expense.id),
            SearchKind::expense,
            expense.description.isEmpty() ? label(expense.category) : expense.description,
            searchJoin({project.name, expense.supplier, Fmt::money(expense.cost, homeCurrency),
                        Fmt::day(expense.date)}),
            {expense.supplier, label(expense.category)},
            {SearchTarget::Kind::project, project.id}};
}

SearchIndex::Entry searchProjectFile(const Project& project, const ProjectFile& file) {
    return {searchId("file:", file.id),
            SearchKind::file,
            file.name,
            searchJoin({project.name, FileSizeText::bytes(file.size)}),
            {},
            {SearchTarget::Kind::project, project.id}};
}

SearchIndex::Entry searchProjectLogin(const Project& project, const Credential& login) {
    return {searchId("login:", login.id),
            SearchKind::login,
            login.name.isEmpty() ? QStringLiteral("Login") : login.name,
            searchJoin({project.name, login.username}),
            {login.username, login.url, login.notes},
            {SearchTarget::Kind::project, project.id}};
}

// The login shown `index` places after the first one shown, or null.
const Credential* searchShownLogin(const std::optional<QList<Credential>>& logins, qsizetype index) {
    if (!logins)
        return nullptr;
    for (const Credential& login : *logins)
        if (searchLoginShown(login) && index-- == 0)
            return &login;
    return nullptr;
}

} // namespace

// Adds the client first, then its notes, activities, files and logins. clientEntry() counts in
// this same order and with the same filter on logins, so a change to one needs the same change in
// the other.
void SearchIndex::addClient(QList<Entry>& out, const Client& client, bool logins) {
    out.append(searchClient(client));
    for (const Note& note : client.notes)
        out.append(searchNote(client, note));
    for (const Activity& activity : client.activities)
        out.append(searchActivity(client, activity));
    if (client.files)
        for (const ProjectFile& file : *client.files)
            out.append(searchClientFile(client, file));
    if (!logins || !client.credentials)
        return;
    for (const Credential& login : *client.credentials)
        if (searchLoginShown(login))
            out.append(searchClientLogin(client, login));
}

// Makes the one entry that addClient() would put `index` places from the client's own, without
// making the others. With 2 notes, 1 activity and 3 files, index 5 goes to 4, then 2, then 1: the
// second file. Nothing is returned past the last entry; `logins` must be as it was for
// addClient().
std::optional<SearchIndex::Entry> SearchIndex::clientEntry(const Client& client, qsizetype index,
                                                           bool logins) {
    if (index == 0)
        return searchClient(client);
    if (--index < client.notes.size())
        return searchNote(client, client.notes[index]);
    if ((index -= client.notes.size()) < client.activities.size())
        return searchActivity(client, client.activities[index]);
    index -= client.activities.size();
    const qsizetype files = client.files ? client.files->size() : 0;
    if (index < files)
        return searchClientFile(client, (*client.files)[index]);
    if (const Credential* login = logins ? searchShownLogin(client.credentials, index - files) : nullptr)
        return searchClientLogin(client, *login);
    return std::nullopt;
}

// Project, expenses, files, logins: projectEntry() relies on this order.
void SearchIndex::addProject(QList<Entry>& out, const Project& project, const QString& clientName,
                             const QString& homeCurrency, bool logins) {
    out.append(searchProject(project, clientName));
    if (project.expenses)
        for (const Expense& expense : *project.expenses)
            out.append(searchExpense(project, expense, homeCurrency));
    for (const ProjectFile& file : project.files)
        out.append(searchProjectFile(project, file));
    if (!logins || !project.logins)
        return;
    for (const Credential& login : *project.logins)
        if (searchLoginShown(login))
            out.append(searchProjectLogin(project, login));
}

// The counterpart of addProject(), counting down through the same groups: with 2 expenses, index 3
// becomes 2, then 0, the first file. The client name and currency have to be the same ones for the
// entry to come out the same.
std::optional<SearchIndex::Entry> SearchIndex::projectEntry(const Project& project, qsizetype index,
                                                            const QString& clientName,
                                                            const QString& homeCurrency, bool logins) {
    if (index == 0)
        return searchProject(project, clientName);
    const qsizetype expenses = project.expenses ? project.expenses->size() : 0;
    if (--index < expenses)
        return searchExpense(project, (*project.expenses)[index], homeCurrency);
    if ((index -= expenses) < project.files.size())
        return searchProjectFile(project, project.files[index]);
    index -= project.files.size();
    if (const Credential* login = logins ? searchShownLogin(project.logins, index) : nullptr)
        return searchProjectLogin(project, *login);
    return std::nullopt;
}

SearchIndex::Entry SearchIndex::task(const TaskItem& task, const Project* project,
                                     const QString& projectClientName) {
    // With no project the subtitle says "Internal", but the searched project name stays empty. The
    // client's name can be searched and isn't shown.
    const QString projectName = project ? project->name : QString();
    return {searchId("task:", task.id),
            SearchKind::task,
            task.title,
            searchJoin({project ? projectName : QStringLiteral("Internal"),
                        ProjectWords::taskStatus(task.status), searchDue(task.dueDate)}),
            {task.notes, projectName, project ? projectClientName : QString()},
            {SearchTarget::Kind::task, task.id}};
}

SearchIndex::Entry SearchIndex::supplier(const Supplier& supplier) {
    return {searchId("supplier:", supplier.id),
            SearchKind::supplier,
            supplier.name,
            searchJoin({supplier.contact, supplier.email}),
            {supplier.contact, supplier.email, supplier.phone, supplier.website, supplier.notes},
            {SearchTarget::Kind::supplier, supplier.id}};
}

// Status and currency are handed in because they depend on more than the invoice: the time and the
// settings. Number and client name are both in the title, so either earns title points.
SearchIndex::Entry SearchIndex::invoice(const Invoice& invoice, const QString& clientName,
                                        InvoiceStatus status, const QString& currency) {
    return {searchId("invoice:", invoice.id),
            SearchKind::invoice,
            invoice.number + QStringLiteral(" \u2013 ") + clientName,
            searchJoin({label(status), Fmt::money(invoice.total(), currency), Fmt::day(invoice.issueDate)}),
            searchLineTexts({invoice.notes}, invoice.lines),
            {SearchTarget::Kind::invoice, invoice.id}};
}

// The client name stands in the title, the subtitle and the other texts; repeats don't raise the
// score, since only the title is ranked.
SearchIndex::Entry SearchIndex::quote(const Quote& quote, const QString& clientName, QuoteStatus status,
                                      const QString& currency) {
    return {searchId("quote:", quote.id),
            SearchKind::quote,
            quote.number + QStringLiteral(" \u2013 ") + clientName,
            searchJoin({clientName, label(status), Fmt::money(quote.total(), currency)}),
            searchLineTexts({quote.notes, clientName}, quote.lines),
            {SearchTarget::Kind::quote, quote.id}};
}

SearchIndex::Entry SearchIndex::recurring(const RecurringInvoice& recurring, const QString& clientName) {
    return {searchId("recurring:", recurring.id),
            SearchKind::recurring,
            recurring.name.isEmpty() ? clientName : recurring.name,
            searchJoin({clientName, label(recurring.frequency),
                        QStringLiteral("next ") + Fmt::day(recurring.nextDate)}),
            searchLineTexts({clientName, recurring.notes}, recurring.lines),
            {SearchTarget::Kind::recurring, recurring.id}};
}
