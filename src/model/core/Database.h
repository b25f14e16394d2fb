#pragma once

#include "model/core/BinItem.h"
#include "model/core/Client.h"
#include "model/core/Fields.h"
#include "model/core/CurrencyTotals.h"
#include "model/core/Invoice.h"
#include "model/core/Project.h"
#include "model/core/Quote.h"
#include "model/core/RecurringInvoice.h"
#include "model/core/RunningTimer.h"
#include "model/core/Settings.h"
#include "model/core/StudioSettings.h"
#include "model/core/Supplier.h"
#include "model/core/TaskItem.h"
#include "model/core/TeamMember.h"

#include <QList>

#include <functional>

#include <optional>

// The whole workspace: one value, saved as "db.json". Every key may be missing when read and
// then takes its default, so "{}" is a complete empty workspace.
struct Database {
    Settings settings;
    RecordList<TeamMember> team;
    RecordList<Supplier> suppliers;
    RecordList<Client> clients;
    RecordList<Project> projects;
    RecordList<TaskItem> tasks;
    RecordList<Quote> quotes;
    QuoteSettings quoteSettings;
    RecordList<Invoice> invoices;
    RecordList<RecurringInvoice> recurring;
    std::optional<RunningTimer> timer;
    StudioSettings studio;
    RecordList<BinItem> bin;

    // The name of a client, also of one that is gone: then the name frozen on the first sent
    // invoice, else quote, that recorded it. Absent id or nothing found: nothing.
    std::optional<QString> knownClientName(const std::optional<QUuid>& clientId) const;
    // The project number and name frozen on the first sent invoice, else quote, for the id ("P-0007
    // Website", or the name alone). Live projects are not consulted.
    std::optional<QString> knownProjectName(const QUuid& projectId) const;
    // The live client with the id, else the first client record in the bin with it (records that
    // don't decode are passed over).
    std::optional<Client> clientOrDeleted(const std::optional<QUuid>& clientId) const;

    // Sums of the given invoices per currency, the home currency first.
    CurrencyTotals totals(const QList<Invoice>& list, const std::function<double(const Invoice&)>& amount) const;

    // Gives sent invoices and quotes the tax word and currency in force now, where they lack them.
    void fixTaxNamesOnSentDocuments();

    // Drops file records whose stored file is gone from its owner's folder in `filesFolder` (used
    // on undo snapshots). Without a readable Files folder or owner folder nothing is dropped.
    void dropMissingFiles(const QString& filesFolder);

    static auto fields() {
        using D = Database;
        return fieldList(fieldOr("settings", &D::settings),   fieldOr("team", &D::team),
                         fieldOr("suppliers", &D::suppliers), fieldOr("clients", &D::clients),
                         fieldOr("projects", &D::projects),   fieldOr("tasks", &D::tasks),
                         fieldOr("quotes", &D::quotes),       fieldOr("quoteSettings", &D::quoteSettings),
                         fieldOr("invoices", &D::invoices),   fieldOr("recurring", &D::recurring),
                         field("timer", &D::timer),           fieldOr("studio", &D::studio),
                         fieldOr("bin", &D::bin));
    }
};
