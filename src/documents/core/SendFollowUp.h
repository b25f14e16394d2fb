#pragma once

#include "documents/core/Mailer.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QSettings;
class Store;

// Asks the follow-up questions; the interface shows alerts, tests answer from a script.
class FollowUpQuestions {
public:
    enum class Answer {
        sent,    // "Mark as Sent" or "Yes, Sent"
        notSent, // "Not Sent"
        later,   // "Ask Me Later", or the alert closed any other way
    };
    virtual ~FollowUpQuestions() = default;
    // Whether questions may be shown now: the program is in front and no modal window is up.
    virtual bool canAsk() = 0;
    // `likely` is the answer the question offers first (its default button): `notSent` when
    // the e-mail program closed without sending the last hand-off, else `sent`.
    virtual Answer askSent(const QString& number, Answer likely) = 0;
    virtual Answer askReminded(const QString& number, Answer likely) = 0;
    // A question with `button` and Cancel; true when the user chose `button`.
    virtual bool confirm(const QString& message, const QString& info, const QString& button) = 0;
};

// The program can't see whether an opened e-mail or a saved draft PDF was really sent, so it
// remembers those documents and asks about each when it next comes to the front. The lists live
// in the user's settings under "askIfSent" and "askIfReminded" (upper-case UUID texts, oldest
// first), so a question survives a restart. Those whose e-mail program then closed without
// sending are also under "askIfSentClosedUnsent" and "askIfRemindedClosedUnsent", until asked
// or handed on again, so their question doesn't offer to mark them first. Invoices whose last
// hand-off the user chose to send although they charge what another invoice bills are under
// "askIfSentChargedTwice" until asked or handed on again, so "Mark as Sent" doesn't ask that twice.
namespace SendFollowUp {

constexpr int askDelayMs = 400;

// Ids of invoices and quotes waiting for the did-you-send question. Entries that aren't UUIDs
// are skipped, and dropped at the next write.
QList<QUuid> waiting(const QSettings& settings);
void setWaiting(QSettings& settings, const QList<QUuid>& ids);
// Ids of invoices waiting for the did-you-send-the-reminder question.
QList<QUuid> reminders(const QSettings& settings);
void setReminders(QSettings& settings, const QList<QUuid>& ids);

// Adds the document at the end of its list unless it is already there. A hand-off of its own, so
// a choice to send it charging twice made for an earlier one no longer holds.
void opened(QSettings& settings, const QUuid& documentId);
void reminderOpened(QSettings& settings, const QUuid& invoiceId);

// A document's e-mail on its way: opened (or to open once the user has read `noticeFirst`).
struct Sending {
    bool opened = false; // the e-mail program or a mail link opened, or opens when `start` runs
    QString noticeFirst; // with `start`: what the user reads before the e-mail program opens
    // Set when the hand-off waits for the notice to be read: hands the message on and does all that
    // follows it; nothing once the store is gone. Run it once.
    std::function<void()> start;
};

// Hands one document's e-mail on through `hand`, which is told what to call when the e-mail
// program later gives up on the message, and does what follows, counted from when the e-mail
// program really starts: what became of it goes to the store's alert
// (InvoiceExporter::reportHandoff), and once an e-mail program or a mail link opened, the document
// goes on its list (the reminder list when `reminder`) when `registers`. A later refusal shows its
// notice in the store's alert; when no e-mail program ran, the document leaves the list this
// hand-off put it on (one that was waiting already stays). One that ran can't be told from one that
// sent it, so the question stays. `settings` is only used within the call: later steps open the
// same file again. `chargedTwiceChosen`: the user chose to send it although its lines charge what
// another invoice bills (BillingLinks::chargedTwiceQuestion), so its "Mark as Sent" won't ask again.
Sending send(Store& store, QSettings& settings, const QUuid& documentId, bool reminder, bool registers,
             const std::function<std::optional<Mailer::Handoff>(const Mailer::Told& refused)>& hand,
             bool chargedTwiceChosen = false);

// The number to ask about: an invoice's while it is unsent and not void, else (only when no
// invoice has the id) a quote's while it is unsent; nothing when no question is needed.
std::optional<QString> number(const QUuid& documentId, const Store& store);
// Sets `sentAt` (on the invoice, else the quote) or `lastReminderAt` to now, as one change.
void markSent(const QUuid& documentId, Store& store);
void reminderSent(const QUuid& invoiceId, Store& store);

// The texts of the two questions.
QString sentMessage(const QString& number);
QString sentInformativeText();
QString remindedMessage(const QString& number);
QString remindedInformativeText();

// True from the moment a batch is scheduled until it ends.
bool asking();
// Schedules a batch 0.4 s from now when either list holds an id and no batch is pending. The
// settings and questions must outlive the batch; nothing runs once the store is gone.
void ask(Store& store, QSettings& settings, FollowUpQuestions& questions);
// The batch: each waiting document, then each waiting reminder, one question at a time, until
// "Ask Me Later". Asks nothing while the program can't ask. "Mark as Sent" for an invoice that
// charges what another invoice bills asks that first, unless its hand-off did; Cancel leaves it
// waiting and ends the batch.
void askNow(Store& store, QSettings& settings, FollowUpQuestions& questions);

} // namespace SendFollowUp
