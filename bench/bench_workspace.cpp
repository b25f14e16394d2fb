// Ten years of a busy studio: load, save, one change with its undo snapshot, and memory after
// 50 changes. Build with `cmake --build <dir> --target benchmarks`, run bench_workspace.
#include "model/core/Json.h"
#include "store/core/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// Finds the "VmRSS:" line, cuts the six characters of its label, trims the padding and takes the
// number before the unit. Returns -1 when the file can't be opened or holds no such line; the
// final printout's division by 1024 turns that into 0 MiB.
long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Clients come first, because projects and invoices take their client ids by index modulo 300.
// Raising the modulus above the client count would index past the list.
Database generate() {
    Database db;
    const QDateTime start = QDateTime(QDate(2016, 1, 1), QTime(9, 0), Qt::UTC);
    for (int c = 0; c < 300; ++c) {
        Client client = Client::create(QStringLiteral("Client %1").arg(c));
        client.contacts = {Contact::create(QStringLiteral("Contact %1").arg(c), QStringLiteral("c%1@example.com").arg(c))};
        db.clients.append(client);
    }
    for (int p = 0; p < 1000; ++p) {
        Project project = Project::create(QStringLiteral("Project %1").arg(p), db.clients[p % 300].id);
        project.number = QStringLiteral("P-%1").arg(p + 1, 4, 10, QLatin1Char('0'));
        project.hourlyRate = 75;
        // Each project covers 50 consecutive days, so project 72 ends on day 3649 and project 73
        // wraps round to day 0.
        for (int t = 0; t < 50; ++t)
            project.timeEntries.append(
                TimeEntry::create(1.5, QStringLiteral("Work on item %1").arg(t), true, start.addDays((p * 50 + t) % 3650)));
        db.projects.append(project);
    }
    for (int i = 0; i < 5000; ++i) {
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        invoice.clientId = db.clients[i % 300].id;
        // Multiplying before dividing spreads the invoices over the ten years: invoice 4999 lands
        // on day 3649. Dividing first would give 0 for each of them.
        invoice.issueDate = start.addDays(i * 3650 / 5000);
        invoice.dueDate = invoice.issueDate.addDays(14);
        for (int l = 0; l < 4; ++l)
            invoice.lines.append(InvoiceLine::create(QStringLiteral("Line %1").arg(l), 2, 120.5, 20));
        // Pays the invoice in full: four lines of 2 x 120.5 make 964, and 20 % on top gives
        // 1156.8.
        invoice.payments.append(InvoicePayment::create(1156.8, PaymentMethod::bankTransfer, {}, invoice.dueDate));
        invoice.sentAt = invoice.issueDate;
        invoice.taxName = QStringLiteral("VAT");
        invoice.currencyCode = QStringLiteral("GBP");
        db.invoices.append(invoice);
    }
    return db;
}

// Goes through nanoseconds to keep fractions, since a single change is printed to a thousandth of
// a millisecond.
double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("BRINDLEPAD_DATA_DIR", dir.path().toUtf8());
    {
        // The block closes the file, which flushes it, before it is read back below.
        QFile file(dir.filePath(QStringLiteral("db.json")));
        file.open(QIODevice::WriteOnly);
        file.write(Json::encode(generate()));
        std::printf("workspace file: %.1f MB\n", double(file.size()) / 1e6);
    }
    const long before = residentKiB();
    QElapsedTimer timer;
    {
        QFile file(dir.filePath(QStringLiteral("db.json")));
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        // Started after the read, so disk time stays out of the decode figure.
        timer.start();
        const Database decoded = Json::decode<Database>(bytes);
        std::printf("decode alone: %.1f ms\n", ms(timer));
        timer.restart();
        const QByteArray encoded = Json::encode(decoded);
        std::printf("encode alone: %.1f ms\n", ms(timer));
    }
    timer.start();
    Store store{QStringList()};
    std::printf("load (read, decode, start-up repairs): %.1f ms\n", ms(timer));
    const long loaded = residentKiB();

    timer.restart();
    store.saveNow();
    std::printf("save (encode, atomic write): %.1f ms\n", ms(timer));

    timer.restart();
    store.update([](Database& db) { db.invoices[42].notes = QStringLiteral("changed"); });
    store.checkpoint();
    std::printf("one change with its undo snapshot: %.3f ms\n", ms(timer));

    for (int i = 0; i < 50; ++i) {
        // Steps of 97 touch a different invoice each time, the last being 49 x 97 = 4753, which
        // needs the 5000 generated above.
        store.update([i](Database& db) { db.invoices[i * 97].notes = QStringLiteral("change %1").arg(i); });
        store.checkpoint();
    }
    std::printf("memory: %ld MiB before load, %ld MiB loaded, %ld MiB after 50 undo steps\n", before / 1024,
                loaded / 1024, residentKiB() / 1024);
    return 0;
}
