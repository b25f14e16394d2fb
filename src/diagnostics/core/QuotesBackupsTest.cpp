/*
 * Runs a fixed sequence of checks on the live store, each group building on what the one before
 * left: a quote is made and rendered, turned into an invoice, and saved, then the backups are
 * listed, restored and trimmed. Each result goes to the sink as one line, and a failed check
 * doesn't stop the run, except that without a chosen data folder nothing is touched.
 */
#include "diagnostics/core/QuotesBackupsTest.h"

#include "model/core/Clock.h"
#include "model/core/Database.h"
#include "model/core/Json.h"
#include "quotes/core/QuoteExporter.h"
#include "quotes/core/Quotes.h"
#include "store/core/AutoBackup.h"
#include "store/core/Backups.h"
#include "store/core/Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace QuotesBackupsTest {

namespace {
bool nearly(double a, double b) {
    return std::abs(a - b) < 0.001;
}

double rounded(double amount) {
    // Rounds to two decimals, halves away from zero, so a total of 719.9999 is compared as 720.
    return std::round(amount * 100) / 100;
}

void report(const DiagnosticLines::Sink& sink, const QString& name, bool passed) {
    sink((passed ? QStringLiteral("PASS: ") : QStringLiteral("FAIL: ")) + name);
}

// Imitates an older file by encoding the live data, taking out the two quote keys and decoding the
// rest. The client count shows that the other records survived, and the "Q-" prefix shows that
// missing settings fall back to their defaults. An exception while decoding counts as a failed
// check and doesn't end the run.
bool loadsWithoutQuotes(const Store& store) {
    try {
        QJsonObject object = QJsonDocument::fromJson(Json::encode(store.db())).object();
        // Text that doesn't parse as an object comes back as an empty object, which is a failure
        // here and not an older file.
        if (object.isEmpty())
            return false;
        object.remove(QStringLiteral("quotes"));
        object.remove(QStringLiteral("quoteSettings"));
        const Database older = Json::decode<Database>(QJsonDocument(object).toJson(QJsonDocument::Compact));
        return older.quotes.isEmpty() && older.clients.size() == store.db().clients.size() &&
               older.quoteSettings.prefix == QLatin1String("Q-");
    } catch (...) {
        return false;
    }
}

// Changes the data after the newest backup, restores that backup and checks that its client count
// is back and that the replaced data was set aside.
void checkRestore(Store& store, const DiagnosticLines::Sink& sink) {
    const auto check = [&sink](const QString& name, bool passed) { report(sink, name, passed); };
    const QList<AutoBackup> backups = Backups::autoBackups(store);
    if (backups.isEmpty()) {
        check(QStringLiteral("backup can be read for restore"), false);
        return;
    }
    const AutoBackup& newest = backups.first();
    // The client is added after the backup list was read, so newest.clients doesn't count it, and
    // the size check below can tell a real restore from one that changed nothing.
    store.update(
        [](Database& db) { db.clients.append(Client::create(QStringLiteral("Added after the backup"))); });
    store.saveNow();
    if (!Backups::restore(store, newest)) {
        check(QStringLiteral("restore: ") + store.lastError().value_or(QString()), false);
        return;
    }
    check(QStringLiteral("restore puts the backup's clients back (%1)").arg(newest.clients),
          store.db().clients.size() == newest.clients);
    const QStringList names = QDir(AutoBackup::folder(store.folder())).entryList(QDir::Files);
    check(QStringLiteral("data before the restore is kept"),
          std::any_of(names.begin(), names.end(), [](const QString& name) {
              return name.startsWith(QLatin1String("VedoveRevuze-before-restore-"));
          }));
}
} // namespace

void run(Store& store, const DiagnosticLines::Sink& sink, const QProcessEnvironment& environment) {
    const auto check = [&sink](const QString& name, bool passed) { report(sink, name, passed); };
    // An unset variable and an empty one both read as an empty string, so both refuse before the
    // store is changed.
    if (environment.value(QStringLiteral("BRINDLEPAD_DATA_DIR")).isEmpty()) {
        check(QStringLiteral("refusing to run without BRINDLEPAD_DATA_DIR"), false);
        return;
    }

    // 1–4: a new quote and its PDF.
    const qint64 numberBefore = store.db().quoteSettings.nextNumber;
    std::optional<QUuid> firstClient;
    if (!store.db().clients.isEmpty())
        firstClient = store.db().clients.first().id;
    // Two at 300 make 600, and 20% VAT adds 120, which gives the 720 expected of the quote here
    // and of the invoice below.
    const Quote made = Quotes::newQuote(store, firstClient, std::nullopt,
                                        {InvoiceLine::create(QStringLiteral("Logo design"), 2, 300, 20)});
    check(QStringLiteral("quote number uses prefix and padding (%1)").arg(made.number),
          made.number.startsWith(store.db().quoteSettings.prefix) &&
              store.db().quoteSettings.nextNumber == numberBefore + 1);
    const std::optional<Quote> quote = Quotes::quote(store.db(), made.id);
    // The days are counted between local calendar dates, so the time of day and a clock change in
    // between don't alter the count.
    check(QStringLiteral("new quote is a draft, valid for the default days"),
          quote && quote->status() == QuoteStatus::draft &&
              quote->issueDate.toLocalTime().date().daysTo(quote->validUntil.toLocalTime().date()) ==
                  store.db().quoteSettings.validDays);
    check(QStringLiteral("quote total includes VAT (720)"), quote && nearly(rounded(quote->total()), 720));
    const QByteArray pdf = quote ? QuoteExporter::pdfData(*quote, store) : QByteArray();
    // A missing quote leaves the data empty, so this fails too. The size floor catches a file that
    // has a header and hardly anything after it.
    check(QStringLiteral("quote PDF renders (%1 bytes)").arg(pdf.size()),
          pdf.size() > 2000 && pdf.startsWith("%PDF-"));

    // 5–8: the quote turned into an invoice, twice.
    const qsizetype invoicesBefore = store.db().invoices.size();
    const std::optional<Invoice> invoice = Quotes::invoiceFromQuote(store, made.id);
    check(QStringLiteral("invoice made from quote"),
          invoice && store.db().invoices.size() == invoicesBefore + 1);
    check(QStringLiteral("invoice has the quote's lines and total"),
          invoice && invoice->lines.size() == 1 && nearly(rounded(invoice->total()), 720) &&
              invoice->status() == InvoiceStatus::draft);
    // Read again by id, because `quote` is a copy taken before the invoice was made and still
    // shows a draft.
    const std::optional<Quote> accepted = Quotes::quote(store.db(), made.id);
    check(QStringLiteral("quote marked accepted and invoiced"),
          accepted && invoice && accepted->acceptedAt && accepted->status() == QuoteStatus::invoiced &&
              accepted->invoiceId == invoice->id);
    // The second call must find the first invoice: the same id, and still only one invoice more
    // than at the start.
    const std::optional<Invoice> again = Quotes::invoiceFromQuote(store, made.id);
    check(QStringLiteral("making it again returns the same invoice"),
          again && invoice && again->id == invoice->id && store.db().invoices.size() == invoicesBefore + 1);

    // 9: a file from before quotes existed.
    store.saveNow();
    check(QStringLiteral("data saved before quotes existed still loads"), loadsWithoutQuotes(store));

    // 10–12: today's copy and a restore.
    const QStringList files = Backups::autoBackupFiles(store);
    check(QStringLiteral("today's automatic backup exists (%1)")
              .arg(files.isEmpty() ? QStringLiteral("none") : QFileInfo(files.first()).fileName()),
          !files.isEmpty());
    checkRestore(store, sink);

    // 13: only the newest copies stay, older ones made by hand included.
    const QDateTime now = Clock::now();
    const QString backups = AutoBackup::makeFolder(store.folder());
    const QString database = QDir(store.folder()).filePath(QStringLiteral("db.json"));
    // The names are written out here rather than taken from the backup code, so a changed name or
    // day format there fails the check.
    for (int day = 1; day <= 35; ++day) {
        // The C locale keeps the digits and the format the same whatever the system's language.
        // The loop tries 35 earlier days, which is more than the 30 that may stay.
        const QString utcDay = QLocale::c().toString(now.toLocalTime().addDays(-day).toUTC().date(),
                                                     QStringLiteral("yyyy-MM-dd"));
        // QFile::copy doesn't overwrite, so a backup that already has this name is kept as it is.
        QFile::copy(database, QDir(backups).filePath(QStringLiteral("VedoveRevuze-auto-") + utcDay +
                                                     QStringLiteral(".json")));
    }
    // The store is asked as if it were tomorrow, since today's copy was already looked for above
    // and might mean that nothing is due.
    store.autoBackupIfDue(now.toLocalTime().addDays(1));
    check(QStringLiteral("only the newest 30 automatic backups are kept (%1)")
              .arg(Backups::autoBackupFiles(store).size()),
          Backups::autoBackupFiles(store).size() == 30);
}

} // namespace QuotesBackupsTest
