/*
 * Runs checks against a live store and records each outcome through run.check. One half follows a
 * sent invoice through edits, deletion and a return to draft, to see which client, project and
 * settings details it keeps; frozenDetails wraps that in a copy of the whole database and puts it
 * back afterwards. The other half writes a backup, wrecks the live data, imports the backup and
 * compares the results on disk. Within each half the checks depend on the state left by the ones
 * before, so their order is part of the test.
 */
#include "diagnostics/core/StudioChecks.h"
#include "diagnostics/core/StudioRun.h"

#include "documents/core/InvoiceDocument.h"
#include "documents/core/InvoiceExporter.h"
#include "documents/core/SendFollowUp.h"
#include "documents/core/SentDocuments.h"
#include "invoicing/core/InvoiceMakers.h"
#include "model/core/Clock.h"
#include "model/core/Json.h"
#include "quotes/core/Quotes.h"
#include "reports/core/AccountingExport.h"
#include "store/core/Attachments.h"
#include "store/core/BackupFile.h"
#include "store/core/Backups.h"
#include "store/core/Bin.h"
#include "store/core/Lookups.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace StudioChecks {

namespace {
const QString keepingEmail = QStringLiteral("accounts@keepme.example");

// The contact needs the billing role, because keepingBilling looks it up through billingContact().
// The address is the value that a later step changes from "1 Old Street" to "2 New Street".
Client keepingClient() {
    Client client = Client::create(QStringLiteral("Keep Me Ltd"));
    client.address = QStringLiteral("1 Old Street");
    client.vatNumber = QStringLiteral("GB1");
    client.status = ClientStatus::onboarding;
    client.contacts = {Contact::create(QStringLiteral("Rosa Keep"), keepingEmail, ContactRole::billing)};
    return client;
}

// Gives an empty string when there is no client or no billing contact, so a lost client makes the
// comparison with keepingEmail fail instead of reading an empty optional.
QString keepingBilling(const std::optional<Client>& client) {
    const std::optional<Contact> contact = client ? client->billingContact() : std::nullopt;
    return contact ? contact->email : QString();
}

// Leaves its edits, deletions and test bank details in the store, so it has to be called through
// frozenDetails, which restores them.
void keepingDetails(StudioRun& run) {
    Store& store = run.store;
    const Client c = keepingClient();
    const Project p = Project::create(QStringLiteral("Kept job"), c.id);
    store.update([&](Database& db) {
        db.clients.append(c);
        db.projects.append(p);
        db.settings.accountNumber = QStringLiteral("11111111");
    });
    const InvoiceLine work = InvoiceLine::create(QStringLiteral("Work"), 1, 100, 0);
    const Invoice i1 = InvoiceMakers::newInvoice(store, c.id, p.id, {work}, Clock::now());
    const Quote q1 = Quotes::newQuote(store, c.id, p.id, {work});
    store.saveNow();
    // Looks the invoice up afresh on each call, because i1 is a copy from before it was sent and
    // never changes. If the invoice has gone from the store, the draft copy stands in, so a check
    // for kept details fails rather than crashes.
    const auto now = [&store, &i1] { return Lookups::invoice(store.db(), i1.id).value_or(i1); };
    const auto printed = [&run, &now] { return run.doc(now()); };

    // Has to come before markSent, as it sets the starting point: details appear because of
    // sending, not because of creation.
    run.check(QStringLiteral("details: a draft keeps none, so it follows changes"), !now().sentDetails);

    SendFollowUp::markSent(i1.id, store);
    SendFollowUp::markSent(q1.id, store);
    store.saveNow();
    const std::optional<SentDetails> frozen = now().sentDetails;
    const std::optional<Quote> quote = Quotes::quote(store.db(), q1.id);
    run.check(QStringLiteral("details: kept when it's sent"),
              frozen && frozen->client && frozen->client->name == QStringLiteral("Keep Me Ltd") && quote &&
                  quote->sentDetails);

    // Made while the invoice is sent but nothing else has changed. The next check wants more than
    // 2000 bytes, which an export that gave no data could not reach.
    const qsizetype pdfSize = InvoiceExporter::pdfData(now(), store.db()).size();
    // The client and two settings are changed only after sending, so the document built next can
    // show the old values only if they were kept with the invoice.
    store.update([&c](Database& db) {
        if (Client* client = db.clients.editById(c.id))
            client->address = QStringLiteral("2 New Street");
    });
    store.update([](Database& db) { db.settings.accountNumber = QStringLiteral("22222222"); });
    store.update([](Database& db) { db.settings.businessName = QStringLiteral("Renamed Studio"); });
    store.saveNow();
    InvoiceDocument document = printed();
    // The old business name is not known here, so the check can only ask that the new one is
    // absent, while the address and account number are compared with their exact earlier values.
    run.check(QStringLiteral("details: a new address or bank account doesn't change it"),
              document.client && document.client->address == QStringLiteral("1 Old Street") &&
                  document.settings.accountNumber == QStringLiteral("11111111") &&
                  document.settings.businessName != QStringLiteral("Renamed Studio") && pdfSize > 2000);

    // This draft is made after the changes and has no kept details, so its document must show "2
    // New Street" and 22222222 from the live records.
    const Invoice i2 = InvoiceMakers::newInvoice(store, c.id, std::nullopt, {}, Clock::now());
    const InvoiceDocument fresh = run.doc(i2);
    run.check(QStringLiteral("details: a new invoice uses the new ones"),
              fresh.client && fresh.client->address == QStringLiteral("2 New Street") &&
                  fresh.settings.accountNumber == QStringLiteral("22222222"));

    // The updated details stay in a local value and are not stored on the invoice, so the later
    // checks still see the old ones. Calling brought a second time must give nothing, which is how
    // it says there is no difference left to bring in.
    const std::optional<SentDetails> current = now().sentDetails;
    const std::optional<SentDetails> brought = current ? current->brought(store.db()) : std::nullopt;
    run.check(QStringLiteral("details: can be brought up to date"),
              brought && brought->client && brought->client->address == QStringLiteral("2 New Street") &&
                  brought->accountNumber == QStringLiteral("22222222") && !brought->brought(store.db()));

    // Binning is the first of two stages. The client's name must still be found by id here, as
    // well as on the invoice itself.
    Bin::binClient(store, c.id);
    Bin::binProject(store, p.id);
    store.saveNow();
    document = printed();
    run.check(QStringLiteral("details: survive deleting the client"),
              document.client && document.client->name == QStringLiteral("Keep Me Ltd") &&
                  keepingBilling(document.client) == keepingEmail &&
                  Lookups::clientName(store.db(), c.id) == QStringLiteral("Keep Me Ltd"));

    // The ids are gathered first because purging works on the same store whose bin this loop is
    // reading. Items are matched by title, which is why the fixture's client and project have such
    // distinctive names.
    QList<QUuid> purged;
    for (const BinItem& item : store.db().bin)
        if (item.title.contains(QStringLiteral("Keep Me")) || item.title.contains(QStringLiteral("Kept job")))
            purged.append(item.id);
    for (const QUuid& id : purged)
        Bin::purge(store, id);
    store.saveNow();
    document = printed();
    // With the client and project gone from the bin too, the name, the project and the billing
    // address can come only from what the sent invoice carries.
    run.check(QStringLiteral("details: survive deleting both for good"),
              document.client && document.client->name == QStringLiteral("Keep Me Ltd") && document.project &&
                  document.project->name == QStringLiteral("Kept job") &&
                  keepingBilling(SentDocuments::recipient(store.db(), now())) == keepingEmail);
    run.check(QStringLiteral("details: exports still name the client"),
              AccountingExport::quickbooks(store.db(), {now()}).contains(QStringLiteral("Keep Me Ltd")));

    // Needs some other client to switch to, so these two checks are skipped in a workspace that
    // has none left.
    if (!store.db().clients.isEmpty() && Lookups::invoice(store.db(), i1.id)) {
        // Taken as a copy because the update below changes the database it comes from.
        const Client first = store.db().clients.first();
        store.update([&](Database& db) {
            if (Invoice* invoice = db.invoices.editById(i1.id))
                invoice->clientId = first.id;
        });
        store.saveNow();
        document = printed();
        run.check(QStringLiteral("details: choosing another client changes only the client"),
                  document.client && document.client->name == first.name &&
                      document.settings.accountNumber == QStringLiteral("11111111"));
        // Only sentAt is cleared here. The kept details must disappear as a consequence, without
        // being reset by hand.
        store.update([&](Database& db) {
            if (Invoice* invoice = db.invoices.editById(i1.id))
                invoice->sentAt.reset();
        });
        store.saveNow();
        run.check(QStringLiteral("details: let go when it's a draft again"), !now().sentDetails);
    }

    // A separate database in memory, where the client exists only as an encoded item in the bin.
    // The invoice has a sentAt but no details, like one sent before details were kept, so filling
    // them in has to search the bin.
    Database older;
    older.bin.append(
        BinItem::create(BinKind::client, QStringLiteral("Keep Me Ltd"), QString(), Json::encode(c)));
    Invoice old = Invoice::create();
    old.number = QStringLiteral("OLD");
    old.clientId = c.id;
    old.sentAt = Clock::now();
    old.lines.clear();
    older.invoices.append(old);
    SentDocuments::keepDetailsOnSentDocuments(older);
    const SentDetails* found =
        older.invoices.first().sentDetails ? &*older.invoices.first().sentDetails : nullptr;
    run.check(QStringLiteral("details: found for older invoices, from Recently deleted too"),
              found && found->client && found->client->name == QStringLiteral("Keep Me Ltd"));
}
} // namespace

void frozenDetails(StudioRun& run) {
    // Must be a copy, not a reference, since store.db() changes under the checks. Assigning it
    // back undoes everything at once: records, bin and settings.
    const Database remembered = run.store.db();
    keepingDetails(run);
    run.store.update([&remembered](Database& db) { db = remembered; });
}

namespace {
// QSaveFile replaces the target only on commit, and the chain stops before that after a failed
// open or a short write, so the old file then stays as it was. The folder must already exist.
bool keepingWrite(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// An unreadable file gives an empty string, which can never equal the "hello" or "changed" the
// checks look for.
QString keepingRead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Decoding reports bad data by throwing, so every exception becomes an empty result that the
// caller can turn into a failed check.
std::optional<Database> keepingDecode(const QByteArray& bytes) {
    try {
        return Json::decode<Database>(bytes);
    } catch (...) {
        return std::nullopt;
    }
}

bool keepingHasProject(const std::optional<Database>& db, const QUuid& id) {
    return db && db->projects.containsId(id);
}

// Checks 1 to 6; false with the line already written when a step failed on the way.
bool keepingArchive(StudioRun& run, const QString& folder, const Project& p, const QString& stored) {
    Store& store = run.store;
    // Records the reason as a failed check and returns false, so a step can stop the sequence with
    // a single return.
    const auto failed = [&run](const QString& description) {
        run.check(QStringLiteral("backup: ") + description, false);
        return false;
    };
    const QString b = QDir(folder).filePath(QStringLiteral("b.zip"));
    // The second round writes to a path that already holds a zip, which is what tests replacement.
    for (int time = 0; time < 2; ++time) {
        const BackupFile::Outcome written = BackupFile::write(store.dbPath(), store.filesFolder(), b);
        if (!written.ok())
            return failed(written.errorDescription());
    }
    run.check(QStringLiteral("backup: one zip, and replaces one already there"), QFileInfo(b).isFile());

    // Kept until both imports are done, because each of them takes its files from this result.
    BackupFile::Result<BackupFile::Contents> r = BackupFile::read(b);
    if (!r.ok())
        return failed(r.errorDescription());
    const std::optional<Database> backup = keepingDecode(r.value().dbBytes);
    if (!backup)
        return failed(QStringLiteral("the backup's records couldn't be read"));
    run.check(QStringLiteral("backup: opens with its records and files"),
              keepingHasProject(backup, p.id) && r.value().files);

    // The file and the project records are both removed, so the import has to bring back each of
    // them. The decoded backup in memory is not affected.
    if (!QFile::remove(stored))
        return failed(QStringLiteral("the attached file couldn't be deleted"));
    store.update([](Database& db) { db.projects.clear(); });
    // Stored files are listed as the upper-case project id without braces, a slash and the name on
    // disk. With no folder of unpacked files given, the deleted one must count as missing; the
    // test is "at least 1" because the workspace may lack others.
    run.check(QStringLiteral("backup: no files are missing from it"),
              Backups::storedFiles(*backup).contains(p.id.toString(QUuid::WithoutBraces).toUpper() +
                                                     QStringLiteral("/stored-logo.txt")) &&
                  Backups::missingFiles(store, *backup, std::nullopt) >= 1 && !QFile::exists(stored));

    if (!Backups::replaceData(store, *backup, r.value().files))
        return failed(store.lastError().value_or(QString()));
    const std::optional<Project> back = Lookups::project(store.db(), p.id);
    run.check(QStringLiteral("backup: importing puts the files back"),
              keepingRead(stored) == QStringLiteral("hello") && back && back->files.size() == 1);

    // The live file now differs from the one in the backup, so a second import of the same backup
    // shows which wins: "changed" must stay and "hello" must not return.
    if (!keepingWrite(stored, "changed"))
        return failed(QStringLiteral("the attached file couldn't be written"));
    if (!Backups::replaceData(store, *backup, r.value().files))
        return failed(store.lastError().value_or(QString()));
    run.check(QStringLiteral("backup: importing never overwrites a file"),
              keepingRead(stored) == QStringLiteral("changed"));

    // Only now can the unpacked files go, since both imports above read from them.
    if (r.value().unpacked)
        r.value().unpacked->remove();
    // A plain copy of the data file stands for the older kind of backup, which has records but no
    // files. QFile::copy does not overwrite, so the folder must not already hold an old.json.
    const QString o = QDir(folder).filePath(QStringLiteral("old.json"));
    if (!QFile::copy(store.dbPath(), o))
        return failed(QStringLiteral("the data file couldn't be copied"));
    const BackupFile::Result<BackupFile::Contents> r2 = BackupFile::read(o);
    if (!r2.ok())
        return failed(r2.errorDescription());
    run.check(QStringLiteral("backup: an older one still opens"),
              !r2.value().files && keepingHasProject(keepingDecode(r2.value().dbBytes), p.id));
    return true;
}
} // namespace

// The attached file and the saved records must be on disk before keepingArchive runs, because the
// backup is written from paths and not from the store in memory. Its result is ignored: a failure
// is already recorded, and the last check does not depend on it.
void backups(StudioRun& run, const QString& folder) {
    Store& store = run.store;
    Project p = Project::create(QStringLiteral("With a file"));
    // The first name is the one shown and the second the one on disk; 5 is the length of "hello",
    // written below.
    ProjectFile file = ProjectFile::create(QStringLiteral("logo.txt"), QStringLiteral("stored-logo.txt"), 5);
    p.files = {file};
    store.update([&p](Database& db) { db.projects.append(p); });
    const std::optional<QString> stored = Attachments::fileUrl(store, p.id, file);
    // The project's folder is made before the write, as QSaveFile does not create folders.
    if (!stored || !QDir().mkpath(QFileInfo(*stored).absolutePath()) || !keepingWrite(*stored, "hello")) {
        run.check(QStringLiteral("backup: the attached file couldn't be written"), false);
        return;
    }
    store.saveNow();
    keepingArchive(run, folder, p, *stored);

    // The name ends in .zip, so the refusal has to come from the contents and not from the
    // extension.
    const QString j = QDir(folder).filePath(QStringLiteral("junk.zip"));
    keepingWrite(j, "not a zip");
    run.check(QStringLiteral("backup: something else is refused"), !BackupFile::read(j).ok());
}

} // namespace StudioChecks
