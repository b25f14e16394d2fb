#pragma once

#include "dashboard/core/SearchHit.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

struct Client;
struct Database;
struct Invoice;
struct Project;
struct Quote;
struct RecurringInvoice;
struct Supplier;
struct TaskItem;
enum class InvoiceStatus;
enum class QuoteStatus;

// The workspace-wide search: which records are searchable and how, and the ranked hits of a
// query. Stateless; search() builds its index afresh from the workspace it is given.
namespace SearchIndex {

constexpr int snippetLength = 90;

// One searchable item.
struct Entry {
    QString id; // kind prefix and upper-case UUID
    SearchKind kind = SearchKind::client;
    QString title;
    QString subtitle;
    QStringList other; // searched, never shown; may hold empty texts
    SearchTarget target;

    friend bool operator==(const Entry&, const Entry&) = default;
};

// Every record of the workspace as entries, in a fixed order: each client with its notes,
// activities, files and logins; each project with its expenses, files and logins; tasks;
// suppliers; then invoices, quotes and recurring invoices. `money` false leaves out the last
// three kinds, `logins` false the logins. Passwords are never read.
QList<Entry> entries(const Database& db, bool money, bool logins);

// The entries holding every word of the query, best first, at most `limit`.
QList<SearchHit> search(const Database& db, const QString& query, bool money, bool logins, int limit);

// The text on one line, at most 90 characters (user-perceived) around the first word, with "…"
// where it was cut. `words` are folded.
QString snippet(const QString& text, const QStringList& words);

// Insensitive to case, accents and width: compatibility decomposition, combining marks
// dropped, case folded, "ß" written "ss".
QString fold(const QString& text);
// The folded query split at white space.
QStringList words(const QString& query);

// What search() is made of, shared with SearchCache so that both find and rank alike.
QString haystack(const QString& foldedTitle, const Entry& entry);
// The entry's score when the haystack holds every word; nothing when it misses one.
std::optional<int> score(const QString& foldedTitle, const QString& haystack, const QStringList& words,
                         SearchKind kind);
// The score of an entry known to hold every word.
// `firstAt`, when given, receives where the first word starts in the title (-1: nowhere).
int rank(const QString& foldedTitle, const QStringList& words, SearchKind kind, qsizetype* firstAt = nullptr);
// What the kind alone adds: all an entry scores when its title holds none of the words.
int bonus(SearchKind kind);
struct Match {
    qsizetype entry = 0; // its place in entry order
    int score = 0;
    QString title;     // the snippet, once best() has made it
    qsizetype at = -2; // where the first word starts in the folded title, -1 nowhere, -2 not known
};
// An entry's title as the ranking reads it.
struct Title {
    const QString* text;
    const QString* folded;
    bool plain; // isPlain(*text)
};
// ASCII on one line: each unit one character, and its fold lower case alone.
bool isPlain(const QString& title);
// The best `limit` matches: higher score first, equal scores by snippet in code point order, then
// in entry order; each with its snippet.
QList<Match> best(QList<Match> matches, int limit, const std::function<Title(qsizetype entry)>& titleOf,
                  const QStringList& words);
SearchHit hit(const Entry& entry, const Match& match);

// The client name entries show for a client id: the live client's, else the name a sent
// document kept; empty when there is none. Remembers the names it looked up.
class ClientNames {
public:
    explicit ClientNames(const Database& db);
    QString of(const std::optional<QUuid>& clientId) const;

private:
    const Database& m_db;
    mutable QHash<QUuid, QString> m_names;
};

// One record's entries, as entries() makes them.
void addClient(QList<Entry>& out, const Client& client, bool logins);
void addProject(QList<Entry>& out, const Project& project, const QString& clientName,
                const QString& homeCurrency, bool logins);
// `project` is the task's project, or null when the workspace has none with its id.
// The entry at `index` of those addClient or addProject makes, or nothing past the last.
std::optional<Entry> clientEntry(const Client& client, qsizetype index, bool logins);
std::optional<Entry> projectEntry(const Project& project, qsizetype index, const QString& clientName,
                                  const QString& homeCurrency, bool logins);
Entry task(const TaskItem& task, const Project* project, const QString& projectClientName);
Entry supplier(const Supplier& supplier);
Entry invoice(const Invoice& invoice, const QString& clientName, InvoiceStatus status,
              const QString& currency);
Entry quote(const Quote& quote, const QString& clientName, QuoteStatus status, const QString& currency);
Entry recurring(const RecurringInvoice& recurring, const QString& clientName);

} // namespace SearchIndex
