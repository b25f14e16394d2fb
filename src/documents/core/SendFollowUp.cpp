#include "documents/core/SendFollowUp.h"

#include "documents/core/InvoiceExporter.h"
#include "model/core/Clock.h"
#include "store/core/BillingLinks.h"
#include "store/core/Store.h"

#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace SendFollowUp {

namespace {

const QString sentKey = QStringLiteral("askIfSent");
const QString remindedKey = QStringLiteral("askIfReminded");

// The documents of a list whose last hand-off the e-mail program closed without sending.
QString closedUnsentKey(const QString& key) {
    return key + QStringLiteral("ClosedUnsent");
}

// The invoices whose last hand-off the user chose to send charging what another invoice bills.
const QString chargedTwiceKey = QStringLiteral("askIfSentChargedTwice");

bool s_asking = false;

QList<QUuid> read(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    QStringList texts;
    if (value.typeId() == QMetaType::QStringList) {
        texts = value.toStringList();
    } else if (value.typeId() == QMetaType::QString) {
        // The settings file gives back a list of one as plain text.
        texts << value.toString();
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : value.toList()) {
            if (item.typeId() != QMetaType::QString)
                return {};
            texts << item.toString();
        }
    }
    QList<QUuid> ids;
    for (const QString& text : texts) {
        const QUuid id = QUuid::fromString(text);
        if (!id.isNull())
            ids << id;
    }
    return ids;
}

void write(QSettings& settings, const QString& key, const QList<QUuid>& ids) {
    QStringList texts;
    texts.reserve(ids.size());
    for (const QUuid& id : ids)
        texts << id.toString(QUuid::WithoutBraces).toUpper();
    settings.setValue(key, texts);
}

void add(QSettings& settings, const QString& key, const QUuid& id) {
    QList<QUuid> ids = read(settings, key);
    if (ids.contains(id))
        return;
    ids << id;
    write(settings, key, ids);
}

void forget(QSettings& settings, const QString& key, const QUuid& id) {
    QList<QUuid> ids = read(settings, key);
    if (ids.removeAll(id) > 0)
        write(settings, key, ids);
}

void forgetClosedUnsent(QSettings& settings, const QString& key, const QUuid& id) {
    forget(settings, closedUnsentKey(key), id);
}

// Read afresh, so ids added while a question was on screen are kept.
void remove(QSettings& settings, const QString& key, const QUuid& id) {
    QList<QUuid> ids = read(settings, key);
    ids.removeAll(id);
    write(settings, key, ids);
    forgetClosedUnsent(settings, key, id);
    if (key == sentKey)
        forget(settings, chargedTwiceKey, id);
}

FollowUpQuestions::Answer likely(const QSettings& settings, const QString& key, const QUuid& id) {
    return read(settings, closedUnsentKey(key)).contains(id) ? FollowUpQuestions::Answer::notSent
                                                             : FollowUpQuestions::Answer::sent;
}

} // namespace

QList<QUuid> waiting(const QSettings& settings) {
    return read(settings, sentKey);
}

void setWaiting(QSettings& settings, const QList<QUuid>& ids) {
    write(settings, sentKey, ids);
}

QList<QUuid> reminders(const QSettings& settings) {
    return read(settings, remindedKey);
}

void setReminders(QSettings& settings, const QList<QUuid>& ids) {
    write(settings, remindedKey, ids);
}

void opened(QSettings& settings, const QUuid& documentId) {
    add(settings, sentKey, documentId);
    forget(settings, chargedTwiceKey, documentId);
}

void reminderOpened(QSettings& settings, const QUuid& invoiceId) {
    add(settings, remindedKey, invoiceId);
}

Sending send(Store& store, QSettings& settings, const QUuid& documentId, bool reminder, bool registers,
             const std::function<std::optional<Mailer::Handoff>(const Mailer::Told& refused)>& hand,
             bool chargedTwiceChosen) {
    const QString& key = reminder ? remindedKey : sentKey;
    // Whether this hand-off put the document on its list, known once it opened.
    const auto putOn = std::make_shared<bool>(false);
    const QPointer<Store> live(&store);
    const QString file = settings.fileName();
    const QSettings::Format format = settings.format();
    // The refusal comes from the event loop, long after the caller's settings object may be gone,
    // so the same file is opened again; a store gone by then has nobody to tell.
    const Mailer::Told refused = [live, file, format, key, documentId, putOn](const QString& notice,
                                                                              bool programRan) {
        if (*putOn && !programRan) {
            QSettings again(file, format);
            remove(again, key, documentId);
        } else if (programRan) {
            // The question stays, but the user has just been told the message went unsent.
            QSettings again(file, format);
            if (read(again, key).contains(documentId))
                add(again, closedUnsentKey(key), documentId);
        }
        if (live)
            live->setLastError(notice);
    };
    const auto remember = [registers, key, documentId, putOn, chargedTwiceChosen](QSettings& on) {
        if (!registers)
            return;
        *putOn = !read(on, key).contains(documentId);
        add(on, key, documentId);
        forgetClosedUnsent(on, key, documentId); // this hand-off may well be sent
        if (key != sentKey)
            return;
        if (chargedTwiceChosen)
            add(on, chargedTwiceKey, documentId);
        else
            forget(on, chargedTwiceKey, documentId);
    };
    const std::optional<Mailer::Handoff> handoff = hand(refused);
    if (handoff && handoff->start)
        return {true, handoff->notice, [live, start = handoff->start, remember, file, format] {
                    if (!live || !InvoiceExporter::reportHandoff(*live, start()))
                        return;
                    QSettings again(file, format);
                    remember(again);
                }};
    if (!InvoiceExporter::reportHandoff(store, handoff))
        return {};
    remember(settings);
    return {true, {}, {}};
}

std::optional<QString> number(const QUuid& documentId, const Store& store) {
    if (const Invoice* invoice = store.db().invoices.byId(documentId)) {
        if (invoice->sentAt || invoice->voided)
            return std::nullopt;
        return invoice->number;
    }
    if (const Quote* quote = store.db().quotes.byId(documentId)) {
        if (quote->sentAt)
            return std::nullopt;
        return quote->number;
    }
    return std::nullopt;
}

void markSent(const QUuid& documentId, Store& store) {
    const Database& db = store.db();
    if (db.invoices.containsId(documentId))
        store.update(
            [&](Database& changed) { changed.invoices.editById(documentId)->sentAt = Clock::now(); });
    else if (db.quotes.containsId(documentId))
        store.update([&](Database& changed) { changed.quotes.editById(documentId)->sentAt = Clock::now(); });
}

void reminderSent(const QUuid& invoiceId, Store& store) {
    if (store.db().invoices.containsId(invoiceId))
        store.update(
            [&](Database& changed) { changed.invoices.editById(invoiceId)->lastReminderAt = Clock::now(); });
}

QString sentMessage(const QString& number) {
    return QStringLiteral("Did you send ") + number + QLatin1Char('?');
}

QString sentInformativeText() {
    return QStringLiteral(
        "Tamrel Studio can't see whether you emailed the PDF. Marking it as sent lets the app "
        "track when it's due or needs an answer.");
}

QString remindedMessage(const QString& number) {
    return QStringLiteral("Did you send the reminder for ") + number + QLatin1Char('?');
}

QString remindedInformativeText() {
    return QStringLiteral(
        "Tamrel Studio can't see whether the email was sent. If it was, the date is kept with the invoice.");
}

bool asking() {
    return s_asking;
}

void ask(Store& store, QSettings& settings, FollowUpQuestions& questions) {
    if (s_asking)
        return;
    if (waiting(settings).isEmpty() && reminders(settings).isEmpty())
        return;
    s_asking = true;
    QTimer::singleShot(askDelayMs, &store,
                       [&store, &settings, &questions] { askNow(store, settings, questions); });
}

void askNow(Store& store, QSettings& settings, FollowUpQuestions& questions) {
    s_asking = true;
    // Whatever way the batch ends, the next activation may schedule another.
    struct Done {
        ~Done() { s_asking = false; }
    } done;
    if (!questions.canAsk())
        return;

    for (const QUuid& id : waiting(settings)) {
        const auto asked = number(id, store);
        if (!asked) {
            remove(settings, sentKey, id);
            continue;
        }
        switch (questions.askSent(*asked, likely(settings, sentKey, id))) {
        case FollowUpQuestions::Answer::sent:
            // An e-mail program that refused the hand-off while the question was open has taken
            // the document off the list: that e-mail never went, whatever the answer.
            if (waiting(settings).contains(id)) {
                // Charging what another invoice bills, asked now unless its hand-off asked.
                const auto twice = BillingLinks::chargedTwiceQuestion(store.db(), id);
                if (twice && !read(settings, chargedTwiceKey).contains(id) &&
                    !questions.confirm(twice->message, twice->info, QStringLiteral("Mark as Sent")))
                    return; // it stays waiting, and the user can take the items off first
                markSent(id, store);
            }
            remove(settings, sentKey, id);
            break;
        case FollowUpQuestions::Answer::notSent:
            remove(settings, sentKey, id);
            break;
        case FollowUpQuestions::Answer::later:
            return; // and no reminder question in this batch
        }
    }

    for (const QUuid& id : reminders(settings)) {
        const Invoice* invoice = store.db().invoices.byId(id);
        if (!invoice) {
            remove(settings, remindedKey, id);
            continue;
        }
        const QString asked = invoice->number; // the workspace may change while the question is up
        switch (questions.askReminded(asked, likely(settings, remindedKey, id))) {
        case FollowUpQuestions::Answer::sent:
            if (reminders(settings).contains(id))
                reminderSent(id, store);
            remove(settings, remindedKey, id);
            break;
        case FollowUpQuestions::Answer::notSent:
            remove(settings, remindedKey, id);
            break;
        case FollowUpQuestions::Answer::later:
            return;
        }
    }
}

} // namespace SendFollowUp
