/*
 * Gathers what an invoice or quote prints and divides it into pages by measuring trial layouts.
 * The factory functions fill the value with live data or with the details frozen at sending;
 * pages() looks it up in the cache and, on a miss, runs a Paginator over a copy. That tries the
 * whole document on one page first, then fills page after page with rows, totals, notes and
 * closing block, in that order. The cache and the counter are plain statics without a lock, hence
 * the single thread.
 */
#include "documents/core/InvoiceDocument.h"

#include "documents/core/PageDrawing.h"
#include "model/core/Database.h"
#include "store/core/Lookups.h"

#include <QTextBoundaryFinder>

#include <utility>

namespace {

// Half a point over the page still fits: measured heights carry rounding.
constexpr double fitLimit = PageDrawing::height + 0.5;

// What a document prints: as things are now, or as frozen when it was sent.
void setPrinted(InvoiceDocument& d, std::optional<Client> client, std::optional<Project> project,
                const Settings& settings, const std::optional<SentDetails>& sent) {
    if (!sent) {
        d.client = std::move(client);
        d.project = std::move(project);
        d.settings = settings;
        return;
    }
    d.client = sent->printedClient();
    d.project = sent->printedProject();
    d.settings = sent->printedSettings(settings);
}

// What decides whether cached pages can be used again. Of the project only name and number count;
// `preview`, `page` and `measuring` are left out. A new field that changes heights has to join
// both the constructor and the comparison, or pages of an older state come back.
struct CacheKey {
    Invoice invoice;
    std::optional<Client> client;
    QString project;
    QString number;
    Settings settings;
    bool quote = false;

    explicit CacheKey(const InvoiceDocument& d)
        : invoice(d.invoice), client(d.client), project(d.project ? d.project->name : QString()),
          number(d.project ? d.project->number.value_or(QString()) : QString()), settings(d.settings),
          quote(d.kind == DocumentKind::quote) {}

    friend bool operator==(const CacheKey& a, const CacheKey& b) {
        return a.quote == b.quote && a.project == b.project && a.number == b.number &&
               a.invoice == b.invoice && a.client == b.client && a.settings == b.settings;
    }
};

constexpr qsizetype cacheSize = 4;
QList<std::pair<CacheKey, QList<DocumentPage>>> s_cache;
int s_paginations = 0;

// The offsets (in UTF-16 units) at which each user-perceived character of `text` starts, and
// the text's length at the end.
QList<qsizetype> characterStarts(const QString& text) {
    // "a" followed by an emoji of two UTF-16 units gives 0, 1, 3; an empty text gives just 0. The
    // list is one longer than the number of characters.
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype at = 0;
    while (at >= 0 && at < text.size()) {
        starts.append(at);
        at = finder.toNextBoundary();
    }
    starts.append(text.size());
    return starts;
}

bool isSpaceAt(const QString& text, qsizetype offset) {
    const char32_t c = QChar::isHighSurrogate(text.at(offset).unicode()) && offset + 1 < text.size()
                           ? QChar::surrogateToUcs4(text.at(offset), text.at(offset + 1))
                           : text.at(offset).unicode();
    return QChar::isSpace(c);
}

struct Split {
    QString head;
    QString tail;
};

// The longest head of `text` for which `fits` holds, moved back to the last white space before
// the cut when there is one after the first character; the tail without surrounding space.
template <class Fits> Split split(const QString& text, const Fits& fits) {
    // The search is by halves, so `fits` must turn false once and stay false as the head grows.
    // When not even the first character fits, or the text is empty, the head is empty, and callers
    // test for that before using the tail.
    const QList<qsizetype> starts = characterStarts(text);
    const qsizetype characters = starts.size() - 1;
    qsizetype low = 0;
    qsizetype high = characters;
    while (low < high) {
        // Rounded up so that the range always shrinks: with low 3 and high 4, rounding down would
        // try 3 again and again.
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(text.left(starts[mid])))
            low = mid;
        else
            high = mid - 1;
    }
    qsizetype cut = low;
    if (cut > 0 && cut < characters) {
        // "one two three" with room for 9 characters is first cut after "one two t"; the walk back
        // finds the space at 7, giving "one two" and "three". A space at 0 is passed over, since
        // it would leave an empty head.
        for (qsizetype i = cut - 1; i >= 0; --i) {
            if (isSpaceAt(text, starts[i])) {
                if (i > 0)
                    cut = i;
                break;
            }
        }
    }
    return {text.left(starts[cut]), text.mid(starts[cut]).trimmed()};
}

class Paginator {
public:
    explicit Paginator(const InvoiceDocument& document) : m_document(document) {
        m_document.measuring = true;
    }

    bool fits(const DocumentPage& page) {
        return PageDrawing::layout(m_document, page, m_setter, fitLimit).naturalHeight() <= fitLimit;
    }

    QList<DocumentPage> pages();

private:
    InvoiceDocument m_document;
    TextSetter m_setter;
};

DocumentPage freshContinuation() {
    DocumentPage page;
    page.number = 2;
    page.count = 2;
    page.notesTitle = true;
    return page;
}

QList<DocumentPage> Paginator::pages() {
    const DocumentPage whole = m_document.wholePage();
    if (fits(whole))
        return {whole};

    QList<DocumentRow> rows = whole.rows;
    QString notes = whole.notes;
    bool totalsPending = true;
    bool closingPending = true;
    bool notesStarted = false;
    QList<DocumentPage> finished;

    while (!rows.isEmpty() || totalsPending || !notes.isEmpty() || closingPending) {
        DocumentPage page;
        page.number = int(finished.size()) + 1;
        // The total isn't known yet, so 2 stands in while trials are measured; the loop at the end
        // puts in the real count.
        page.count = 2;
        page.notesTitle = !notesStarted;
        // Past the first page an empty page takes what comes, so every page places something.
        auto mustTake = [&] {
            return page.number > 1 && page.rows.isEmpty() && !page.totals && page.notes.isEmpty() &&
                   !page.closing;
        };
        // Once set, the later blocks wait for the next page, which keeps the printing order even
        // when a smaller block would still fit.
        bool full = false;

        if (!rows.isEmpty()) {
            // The most leading rows that fit: gallop, then halve, as the fit only ever turns false.
            auto fitsRows = [&](qsizetype n) {
                DocumentPage trial = page;
                trial.rows = rows.mid(0, n);
                return fits(trial);
            };
            // With 10 rows of which 5 fit, the probes 1, 2 and 4 succeed and 8 fails, leaving 4 to
            // 7; halving then tries 6 and 5 and ends at 5.
            qsizetype low = 0;
            qsizetype high = rows.size();
            while (low < high) {
                const qsizetype probe = std::min(high, std::max<qsizetype>(1, low * 2));
                if (fitsRows(probe)) {
                    low = probe;
                } else {
                    high = probe - 1;
                    break;
                }
            }
            while (low < high) {
                const qsizetype mid = (low + high + 1) / 2;
                if (fitsRows(mid))
                    low = mid;
                else
                    high = mid - 1;
            }
            page.rows = rows.mid(0, low);
            rows.remove(0, low);

            if (!rows.isEmpty()) {
                // A row that fits on a page of its own is moved there whole. Only one too tall
                // even for that is split, its first piece filling the space left here.
                DocumentPage alone = freshContinuation();
                alone.rows = {rows.first()};
                if (!fits(alone)) {
                    const DocumentRow next = rows.first();
                    const Split parts = split(next.text, [&](const QString& head) {
                        DocumentPage trial = page;
                        trial.rows.append(DocumentRow{QUuid::createUuid(), head, next.line});
                        return fits(trial);
                    });
                    if (!parts.head.isEmpty()) {
                        // The first piece keeps the line and so its figures; the rest goes back to
                        // the front of the queue without them, and may be split again on the next
                        // page.
                        page.rows.append(DocumentRow{QUuid::createUuid(), parts.head, next.line});
                        rows.removeFirst();
                        if (!parts.tail.isEmpty())
                            rows.prepend(DocumentRow{QUuid::createUuid(), parts.tail, std::nullopt});
                    } else if (mustTake()) {
                        // Not one character fits even on an empty later page: the row is taken
                        // whole though it runs over, as the loop would otherwise never end.
                        page.rows.append(next);
                        rows.removeFirst();
                    }
                }
            }
            full = !rows.isEmpty();
        }

        if (!full && totalsPending) {
            DocumentPage trial = page;
            trial.totals = true;
            if (fits(trial)) {
                page.totals = true;
                totalsPending = false;
            } else if (page.rows.size() == 1) {
                // Moving the only row along would set up the same row and totals on the next page,
                // again and again; it stays, and the totals go over without it.
                full = true;
            } else if (page.rows.isEmpty()) {
                if (mustTake()) {
                    page.totals = true;
                    totalsPending = false;
                } else {
                    full = true;
                }
            } else {
                // The last whole line goes over with the totals, so they never stand alone.
                if (page.rows.last().line)
                    rows = {page.rows.takeLast()};
                // Keeps the notes and the closing block from landing on this page ahead of the
                // totals.
                full = true;
            }
        }

        if (!full && !notes.isEmpty()) {
            DocumentPage trial = page;
            trial.notes = notes;
            if (fits(trial)) {
                page.notes = notes;
                notes.clear();
            } else {
                // The same rule as for rows: notes that fit on one page move over whole, and
                // longer ones start here. The title is counted only if it is still to come.
                DocumentPage next = freshContinuation();
                next.notes = notes;
                next.notesTitle = page.notesTitle;
                if (!fits(next)) {
                    const Split parts = split(notes, [&](const QString& head) {
                        DocumentPage candidate = page;
                        candidate.notes = head;
                        return fits(candidate);
                    });
                    if (!parts.head.isEmpty()) {
                        notesStarted = true;
                        page.notes = parts.head;
                        notes = parts.tail;
                    } else if (mustTake()) {
                        page.notes = notes;
                        notes.clear();
                    }
                }
            }
            full = !notes.isEmpty();
        }

        if (!full && notes.isEmpty() && closingPending) {
            DocumentPage trial = page;
            trial.closing = true;
            // mustTake() comes first, so the closing block is placed on an empty later page
            // without being measured.
            if (mustTake() || fits(trial)) {
                page.closing = true;
                closingPending = false;
            }
        }
        finished.append(page);
    }

    for (DocumentPage& page : finished)
        page.count = int(finished.size());
    return finished;
}

} // namespace

InvoiceDocument InvoiceDocument::fromQuote(const Quote& quote, const std::optional<Client>& client,
                                           const std::optional<Project>& project, const Settings& settings) {
    InvoiceDocument d;
    // Fields not copied here keep the defaults of Invoice, so a quote field that is to print has
    // to be added below.
    Invoice& invoice = d.invoice;
    invoice.id = quote.id;
    invoice.number = quote.number;
    invoice.clientId = quote.clientId;
    invoice.projectId = quote.projectId;
    invoice.issueDate = quote.issueDate;
    invoice.dueDate = quote.validUntil;
    invoice.lines = quote.lines;
    invoice.notes = quote.notes;
    invoice.template_ = quote.template_;
    invoice.taxName = quote.taxName;
    invoice.currencyCode = quote.currencyCode;
    invoice.sentDetails = quote.sentDetails;
    setPrinted(d, client, project, settings, quote.sentDetails);
    d.kind = DocumentKind::quote;
    return d;
}

InvoiceDocument InvoiceDocument::forInvoice(const Invoice& invoice, const Database& db, bool preview) {
    InvoiceDocument d;
    d.invoice = invoice;
    setPrinted(d, Lookups::client(db, invoice.clientId), Lookups::project(db, invoice.projectId), db.settings,
               invoice.sentDetails);
    d.preview = preview;
    return d;
}

InvoiceDocument InvoiceDocument::forQuote(const Quote& quote, const Database& db) {
    return fromQuote(quote, Lookups::client(db, quote.clientId), Lookups::project(db, quote.projectId),
                     db.settings);
}

std::optional<InvoiceStatus> InvoiceDocument::stampStatus() const {
    if (kind == DocumentKind::quote)
        return std::nullopt;
    // The order ranks the stamps: a voided invoice that was also paid shows VOID. These two show
    // in the PDF as well; only SENT needs `preview`.
    if (invoice.voided)
        return InvoiceStatus::void_;
    if (invoice.status() == InvoiceStatus::paid)
        return InvoiceStatus::paid;
    if (!preview)
        return std::nullopt;
    if (invoice.sentAt)
        return InvoiceStatus::sent;
    return std::nullopt;
}

DocumentPage InvoiceDocument::wholePage() const {
    return DocumentPage::whole(invoice.lines, invoice.notes);
}

bool InvoiceDocument::hasTaxColumn() const {
    for (const InvoiceLine& line : invoice.lines)
        if (line.vatRate != 0)
            return true;
    return false;
}

QList<DocumentPage> InvoiceDocument::pages() const {
    const CacheKey key(*this);
    for (const auto& [cached, pages] : std::as_const(s_cache))
        if (cached == key)
            return pages;
    ++s_paginations;
    QList<DocumentPage> made = Paginator(*this).pages();
    // The entry made first goes, not the one unused longest: with A, B, C and D cached, a new E
    // drops A even when A was just read.
    if (s_cache.size() >= cacheSize)
        s_cache.removeFirst();
    s_cache.append({key, made});
    return made;
}

int InvoiceDocument::paginations() {
    return s_paginations;
}

void InvoiceDocument::clearPageCache() {
    s_cache.clear();
}
