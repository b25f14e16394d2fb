#pragma once

#include "TestSupport.h"

#include "documents/core/InvoiceDocument.h"
#include "model/core/Database.h"

// Studio Nine billing Acme (billing contact Jane Doe) for INV-0042: one line "Design", 1 × £100 at
// 20 % VAT, issued 5 March 2024 and due 19 March 2024, on project Website (P-0003), with a bank
// account to pay into.
struct DocumentFixture {
    Database db;
    Invoice invoice = Invoice::create();

    DocumentFixture() {
        Client acme = Client::create(QStringLiteral("Acme Ltd"));
        acme.address = QStringLiteral("1 High Street\nLeeds");
        acme.contacts = {Contact::create(QStringLiteral("Jane Doe"), QStringLiteral("jane@acme.test"),
                                         ContactRole::billing)};
        Project website = Project::create(QStringLiteral("Website"), acme.id);
        website.number = QStringLiteral("P-0003");
        invoice.number = QStringLiteral("INV-0042");
        invoice.clientId = acme.id;
        invoice.projectId = website.id;
        invoice.issueDate = localTime(2024, 3, 5);
        invoice.dueDate = localTime(2024, 3, 19);
        invoice.lines = {InvoiceLine::create(QStringLiteral("Design"), 1, 100, 20)};
        db.settings.businessName = QStringLiteral("Studio Nine");
        db.settings.address = QStringLiteral("2 Mill Lane\nYork");
        db.settings.email = QStringLiteral("hello@studionine.test");
        db.settings.bankName = QStringLiteral("Northern Bank");
        db.settings.accountName = QStringLiteral("Studio Nine Ltd");
        db.settings.sortCode = QStringLiteral("12-34-56");
        db.settings.accountNumber = QStringLiteral("12345678");
        db.clients = {acme};
        db.projects = {website};
        db.invoices = {invoice};
    }

    // Lines "Line 1" … "Line n" of £10 each, without tax.
    static QList<InvoiceLine> lines(int n, const QString& extra = {}) {
        QList<InvoiceLine> out;
        for (int i = 1; i <= n; ++i)
            out << InvoiceLine::create(QStringLiteral("Line %1").arg(i) + extra, 1, 10, 0);
        return out;
    }

    InvoiceDocument document(bool preview = false) const {
        return InvoiceDocument::forInvoice(invoice, db, preview);
    }
};
