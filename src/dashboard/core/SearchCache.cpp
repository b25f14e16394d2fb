#include "dashboard/core/SearchCache.h"

#include "dashboard/core/SearchIndex.h"
#include "model/core/Clock.h"
#include "model/core/Database.h"

#include <QLocale>
#include <QTimeZone>

struct SearchCache::Folded {
    SearchIndex::Entry entry;
    QString title;    // folded
    QString haystack; // folded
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
};

namespace {

// What the texts of every entry depend on beyond the records: dates are shown in the locale and
// the time zone.
QString searchCacheContext() {
    return QLocale().name() + QLatin1Char('|') + QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

template <class T> bool searchCacheSame(const RecordList<T>& a, const RecordList<T>& b) {
    return a.sharesStorageWith(b);
}

} // namespace

SearchCache::SearchCache() = default;
SearchCache::~SearchCache() = default;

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

void SearchCache::refresh(const Database& db) {
    const QString context = searchCacheContext();
    if (context != m_context)
        m_units.clear();
    QHash<const void*, std::shared_ptr<const Unit>> units;
    units.reserve(m_units.size());
    QList<std::shared_ptr<const Unit>> order;
    order.reserve(db.clients.size() + db.projects.size() + db.tasks.size() + db.suppliers.size() +
                  db.invoices.size() + db.quotes.size() + db.recurring.size());
    qsizetype indexed = 0;

    // The record's unit from before when it was made from the same inputs, else a new one.
    const auto take = [&](const void* record, const Unit::Inputs& inputs, const auto& make) {
        std::shared_ptr<const Unit> unit = m_units.value(record);
        if (!unit || !(unit->inputs == inputs)) {
            auto made = std::make_shared<Unit>();
            made->inputs = inputs;
            QList<SearchIndex::Entry> entries;
            make(entries);
            made->entries.reserve(entries.size());
            for (SearchIndex::Entry& entry : entries) {
                const QString title = SearchIndex::fold(entry.title);
                const QString haystack = SearchIndex::haystack(title, entry);
                made->entries.append({std::move(entry), title, haystack});
            }
            unit = std::move(made);
            ++indexed;
        }
        units.insert(record, unit);
        order.append(unit);
    };

    const SearchIndex::ClientNames names(db);
    for (const Client& client : db.clients)
        take(&client, {}, [&](QList<SearchIndex::Entry>& out) { SearchIndex::addClient(out, client, true); });
    QHash<QUuid, const Project*> projects;
    projects.reserve(db.projects.size());
    const QString home = db.settings.currencyCode;
    for (const Project& project : db.projects) {
        const QString clientName = names.of(project.clientId);
        take(&project, {clientName, home, 0}, [&](QList<SearchIndex::Entry>& out) {
            SearchIndex::addProject(out, project, clientName, home, true);
        });
        if (!projects.contains(project.id))
            projects.insert(project.id, &project);
    }
    for (const TaskItem& task : db.tasks) {
        const Project* project = task.projectId ? projects.value(*task.projectId) : nullptr;
        const QString clientName = project ? names.of(project->clientId) : QString();
        take(&task, {clientName, project ? project->name : QString(), project ? 1 : 0},
             [&](QList<SearchIndex::Entry>& out) { out << SearchIndex::task(task, project, clientName); });
    }
    for (const Supplier& supplier : db.suppliers)
        take(&supplier, {}, [&](QList<SearchIndex::Entry>& out) { out << SearchIndex::supplier(supplier); });
    const QDateTime now = Clock::now();
    for (const Invoice& invoice : db.invoices) {
        const QString clientName = names.of(invoice.clientId);
        const InvoiceStatus status = invoice.status(now);
        const QString currency = invoice.currency(db.settings);
        take(&invoice, {clientName, currency, int(status)}, [&](QList<SearchIndex::Entry>& out) {
            out << SearchIndex::invoice(invoice, clientName, status, currency);
        });
    }
    for (const Quote& quote : db.quotes) {
        const QString clientName = names.of(quote.clientId);
        const QuoteStatus status = quote.status();
        const QString currency = quote.currency(db.settings);
        take(&quote, {clientName, currency, int(status)}, [&](QList<SearchIndex::Entry>& out) {
            out << SearchIndex::quote(quote, clientName, status, currency);
        });
    }
    for (const RecurringInvoice& recurring : db.recurring) {
        const QString clientName = names.of(recurring.clientId);
        take(&recurring, {clientName, {}, 0},
             [&](QList<SearchIndex::Entry>& out) { out << SearchIndex::recurring(recurring, clientName); });
    }

    m_units = std::move(units);
    m_entries.clear();
    for (const std::shared_ptr<const Unit>& unit : std::as_const(order))
        for (const Folded& folded : unit->entries)
            m_entries.append(&folded);
    m_order = std::move(order);
    m_db = std::make_unique<Database>(db);
    m_day = now.toLocalTime().date();
    m_context = context;
    m_lastIndexed = indexed;
}

QList<SearchHit> SearchCache::search(const Database& db, const QString& query, int limit) {
    const QStringList words = SearchIndex::words(query);
    if (words.isEmpty())
        return {};
    if (upToDate(db))
        m_lastIndexed = 0;
    else
        refresh(db);
    QList<SearchIndex::Match> matches;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Folded& folded = *m_entries[i];
        if (const std::optional<int> points =
                SearchIndex::score(folded.title, folded.haystack, words, folded.entry.kind))
            matches.append({i, *points, SearchIndex::snippet(folded.entry.title, words)});
    }
    QList<SearchHit> out;
    for (const SearchIndex::Match& match : SearchIndex::best(std::move(matches), limit))
        out << SearchIndex::hit(m_entries[match.entry]->entry, match);
    return out;
}
