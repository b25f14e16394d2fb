#pragma once

#include "diagnostics/core/DiagnosticLines.h"
#include "model/core/Invoice.h"
#include "model/core/Quote.h"
#include "model/core/RecurringInvoice.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Store;
struct InvoiceDocument;

// One run of the studio self-test: the live store, the line sink, the failure count, and the
// small helpers its check areas share. Everything runs on the caller's thread without returning
// to the event loop.
class StudioRun {
public:
    StudioRun(Store& store, DiagnosticLines::Sink sink);

    Store& store;

    // "PASS: " or "FAIL: " and the name; a failure counts one.
    void check(const QString& name, bool passed);
    int failures() const { return m_failures; }

    // The stamp the document of the invoice carries, on screen (`preview`) or on paper.
    std::optional<InvoiceStatus> stamp(const Invoice& invoice, bool preview) const;
    // The whole text of the invoice's PDF; empty when it can't be read.
    QString words(const Invoice& invoice) const;

    // A PDF read back: its pages, its text, and whether any text lies outside the printable band.
    struct Reading {
        int pages = 0;
        QString words;
        bool outside = false;
    };
    static Reading read(const QByteArray& pdf);
    // An unsaved invoice "INV-LONG" for the first client with `lines` lines ("Item <i>#", the first
    // described by `first` when it is not empty), rendered and read back.
    Reading doc(int lines, const QString& notes, const QString& first = {}) const;
    // The printed document of the invoice (frozen details when it has them), not a preview.
    InvoiceDocument doc(const Invoice& invoice) const;

    // A new stored quote for the first client, no project.
    Quote quote(const QList<InvoiceLine>& lines);
    std::optional<QUuid> firstClientId() const;

    // The area's reference moment, moved by whole local days.
    QDateTime reference;
    QDateTime day(int days) const;
    // Noon UTC of "yyyy-MM-dd".
    static QDateTime day(const QString& isoDay);
    // An unsaved invoice dated on the reference, one line "Work", paid in full.
    Invoice made(const QString& number, double unitPrice, double vatRate) const;
    // The first line of the text holding the needle; empty when none does.
    static QString row(const QString& text, const QString& needle);
    // The next dates of a fresh recurring invoice from noon UTC of `first`, advanced `count` times.
    static QStringList run(const QString& first, Frequency frequency, int count);

private:
    DiagnosticLines::Sink m_sink;
    int m_failures = 0;
};
