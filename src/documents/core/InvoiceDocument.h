#pragma once

#include "documents/core/DocumentPage.h"
#include "model/core/Client.h"
#include "model/core/Invoice.h"
#include "model/core/Project.h"
#include "model/core/Quote.h"
#include "model/core/Settings.h"

#include <QList>

#include <optional>

struct Database;

enum class DocumentKind { invoice, quote };

// Everything one printed invoice or quote shows, page by page: the on-screen preview and the PDF
// draw the same value. Whoever makes it puts in the client, project and settings to print (the
// frozen ones of a sent document), so the page never reads the snapshot itself.
struct InvoiceDocument {
    Invoice invoice; // for a quote, an invoice value built from it
    std::optional<Client> client;
    std::optional<Project> project;
    Settings settings;
    DocumentKind kind = DocumentKind::invoice;
    bool preview = false;             // on screen: the SENT stamp may show
    std::optional<DocumentPage> page; // none: the whole document on one page
    bool measuring = false;           // while pagination measures page heights

    // The document of a quote. The invoice value keeps the quote's id, so its pages are cached
    // like an invoice's; "Valid until" and the acceptance sentence show the quote's validity.
    static InvoiceDocument fromQuote(const Quote& quote, const std::optional<Client>& client,
                                     const std::optional<Project>& project, const Settings& settings);
    // The documents as they print from the workspace: the live client, project and settings, or
    // those frozen on a sent document.
    static InvoiceDocument forInvoice(const Invoice& invoice, const Database& db, bool preview);
    static InvoiceDocument forQuote(const Quote& quote, const Database& db);

    // VOID, PAID or (on screen only) SENT; none for a quote.
    std::optional<InvoiceStatus> stampStatus() const;

    // Page 1 of 1 with every line, the totals, the notes under their title and the closing block.
    DocumentPage wholePage() const;

    // The measured pages, from a small process-wide cache of the last four documents; never empty.
    // Preview and PDF of the same document share one entry. Main thread only.
    QList<DocumentPage> pages() const;

    // How many documents were paginated by measuring since the start of the process.
    static int paginations();
    // Empties the page cache.
    static void clearPageCache();

    // Whether the lines table has the tax column: some line of the document has a rate.
    bool hasTaxColumn() const;
};
