/*
 * Tests the questions asked after a document was handed to the e-mail program: did it really go
 * out? Ids wait in two lists in QSettings, one for documents and one for reminders, and a round of
 * questions walks through them, writes dates to the store and forgets the ids that are settled.
 * The tests fill the lists directly or through send, run a round with scripted answers, then
 * compare store and lists. The clock stands still during a test, so a date set by the round can be
 * compared exactly.
 */
#include "TestSupport.h"

#include "documents/core/SendFollowUp.h"
#include "store/core/Store.h"

#include <QSettings>
#include <QTest>

#include <memory>

namespace SendFollowUpTestFile {

// Answers from a script, in order, and records what was asked.
class ScriptedQuestions : public FollowUpQuestions {
public:
    // Returned by canAsk; false plays the app being in the background.
    bool front = true;
    // Used up from the front. Once it is empty the answer is "later", so a test without a script
    // leaves its document waiting.
    QStringList script; // "sent", "notSent", "later"
    QStringList asked;
    QList<Answer> likely; // what each question offered first
    bool canAsk() override { return front; }
    // The question is recorded as the full message text, built by the same function that supplies
    // the wording, so tests compare what a user would read.
    Answer askSent(const QString& number, Answer offered) override {
        likely << offered;
        return next(SendFollowUp::sentMessage(number));
    }
    Answer askReminded(const QString& number, Answer offered) override {
        likely << offered;
        return next(SendFollowUp::remindedMessage(number));
    }
    // Recorded like the other questions, so an unexpected confirmation would show up in `asked`.
    // It is always declined.
    bool confirm(const QString& message, const QString&, const QString&) override {
        asked << message;
        return false;
    }

private:
    // Records first, then answers. Any word other than "sent" and "notSent" means later, so a
    // misspelt script entry shows up as a document that stays waiting.
    Answer next(const QString& question) {
        asked << question;
        const QString answer = script.isEmpty() ? QStringLiteral("later") : script.takeFirst();
        if (answer == u"sent")
            return Answer::sent;
        return answer == u"notSent" ? Answer::notSent : Answer::later;
    }
};

// An invoice with the number; sent on 1 March 2024 when `sent`, as one a reminder goes for.
Invoice numbered(const QString& number, bool sent) {
    // The sent date lies four days before the clock set in init, so an untouched date can't be
    // mistaken for one set during the test.
    Invoice invoice = Invoice::create();
    invoice.number = number;
    if (sent)
        invoice.sentAt = localTime(2024, 3, 1, 9);
    return invoice;
}

// The form in which ids are stored: no braces, upper-case. QUuid writes lower-case itself, hence
// toUpper.
QStringList texts(const QList<QUuid>& ids) {
    QStringList out;
    for (const QUuid& id : ids)
        out << id.toString(QUuid::WithoutBraces).toUpper();
    return out;
}

// The tests share one temporary directory, and with it one settings file, so they rely on init to
// empty that file. Documents live in a separate store that a test creates when it needs one.
class SendFollowUpTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Held by pointer since it is created anew for each test; it is null outside init and cleanup,
    // and settings() must not be called then.
    std::unique_ptr<QSettings> m_settings;

    QSettings& settings() { return *m_settings; }

private Q_SLOTS:
    // Qt Test runs this before each test function and before each row of the data-driven ones.
    void init() {
        // A private settings file: the user's own settings are never touched.
        m_settings =
            std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        // The file outlasts a single test, so ids left waiting by the previous one would otherwise
        // be asked about in the next.
        m_settings->clear();
        Clock::setNow(localTime(2024, 3, 5, 10));
    }
    void cleanup() {
        // Takes back the fixed time, so it doesn't carry over into other tests in the same
        // process.
        Clock::setNow(std::nullopt);
        m_settings.reset();
    }

    // Opening the same document twice must not lead to two questions. Ids keep the order in which
    // they were first added, and the two lists don't mix: after three calls to opened the
    // reminders are still empty.
    void listsKeepEachIdOnce() {
        SendFollowUp::opened(settings(), testId(1));
        SendFollowUp::opened(settings(), testId(1));
        SendFollowUp::opened(settings(), testId(2));
        QCOMPARE(SendFollowUp::waiting(settings()), (QList<QUuid>{testId(1), testId(2)}));
        // Looks at the raw value as well, which pins the key and the form of the ids. Settings
        // already written by users depend on both.
        QCOMPARE(settings().value(QStringLiteral("askIfSent")).toStringList(), texts({testId(1), testId(2)}));
        QCOMPARE(SendFollowUp::reminders(settings()), QList<QUuid>{});

        SendFollowUp::reminderOpened(settings(), testId(3));
        SendFollowUp::reminderOpened(settings(), testId(3));
        QCOMPARE(SendFollowUp::reminders(settings()), QList<QUuid>{testId(3)});

        // Stored upper-case, and a list of one reads back from the file as a list.
        settings().sync();
        QSettings reread(settings().fileName(), QSettings::IniFormat);
        QCOMPARE(SendFollowUp::reminders(reread), QList<QUuid>{testId(3)});
        // Read as a plain string, a list of one must give just the id, with nothing added around
        // it.
        QCOMPARE(reread.value(QStringLiteral("askIfReminded")).toString(), texts({testId(3)}).first());
    }

    // Each row puts a value straight under the key and names the ids that should be read from it,
    // whatever state the settings are in.
    void unreadableEntries_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QList<QUuid>>("read");
        const QString one = texts({testId(1)}).first();
        // One bad string costs only itself; the id next to it is still read.
        QTest::newRow("a string that is not an id is skipped")
            << QVariant(QStringList{one, QStringLiteral("not-an-id")}) << QList<QUuid>{testId(1)};
        QTest::newRow("a number is no list") << QVariant(7) << QList<QUuid>{};
        // Here the whole list is refused, the valid id included: a non-string entry is treated
        // differently from a string that can't be parsed.
        QTest::newRow("a list holding a number is no list of strings")
            << QVariant(QVariantList{one, 7}) << QList<QUuid>{};
        QTest::newRow("lower case reads") << QVariant(QStringList{one.toLower()}) << QList<QUuid>{testId(1)};
    }
    void unreadableEntries() {
        QFETCH(QVariant, stored);
        QFETCH(QList<QUuid>, read);
        // Bypasses the functions under test, which would not write such values themselves.
        settings().setValue(QStringLiteral("askIfSent"), stored);
        QCOMPARE(SendFollowUp::waiting(settings()), read);
        // The next write keeps only what could be read.
        SendFollowUp::opened(settings(), testId(9));
        // For the first row, [1, not-an-id] reads as [1] and becomes [1, 9]. An id read in lower
        // case is written back in upper case.
        QCOMPARE(settings().value(QStringLiteral("askIfSent")).toStringList(),
                 texts(read + QList<QUuid>{testId(9)}));
    }

    // A number means the document is still worth asking about, and nullopt means it is not:
    // already sent, voided or unknown.
    void numberToAskAbout() {
        FreshDataDir dir;
        Store store{dir.options()};
        Invoice draft = Invoice::create();
        draft.number = QStringLiteral("INV-1");
        Invoice sent = draft;
        // Copying the draft copies its id too. Without a new one, looking up this invoice could
        // find the draft instead.
        sent.id = QUuid::createUuid();
        sent.sentAt = Clock::now();
        Invoice voided = draft;
        voided.id = QUuid::createUuid();
        voided.voided = true;
        Quote quote = Quote::create();
        quote.number = QStringLiteral("Q-1");
        Quote sentQuote = quote;
        sentQuote.id = QUuid::createUuid();
        sentQuote.sentAt = Clock::now();
        Quote acceptedQuote = quote;
        acceptedQuote.id = QUuid::createUuid();
        // Accepted, but with no sent date: acceptance doesn't settle whether it was sent, so it is
        // still asked about.
        acceptedQuote.acceptedAt = Clock::now();
        // A quote sharing an invoice's id: the invoice decides.
        Quote shadow = Quote::create();
        shadow.id = sent.id;
        shadow.number = QStringLiteral("Q-SHADOW");
        store.update([&](Database& db) {
            db.invoices = {draft, sent, voided};
            db.quotes = {quote, sentQuote, acceptedQuote, shadow};
        });
        QCOMPARE(SendFollowUp::number(draft.id, store), QStringLiteral("INV-1"));
        // The shadow quote has this id and no sent date. If the search went on to the quotes after
        // finding a sent invoice, this would give Q-SHADOW.
        QCOMPARE(SendFollowUp::number(sent.id, store), std::nullopt);
        QCOMPARE(SendFollowUp::number(voided.id, store), std::nullopt);
        QCOMPARE(SendFollowUp::number(quote.id, store), QStringLiteral("Q-1"));
        QCOMPARE(SendFollowUp::number(sentQuote.id, store), std::nullopt);
        QCOMPARE(SendFollowUp::number(acceptedQuote.id, store), QStringLiteral("Q-1"));
        QCOMPARE(SendFollowUp::number(QUuid::createUuid(), store), std::nullopt);
    }

    // Names stand for ids in the list columns and are translated in the test. Both lists hold an
    // id without a document, so each row also shows how far the round got: what it reached is
    // dropped, the rest is still there.
    void batch_data() {
        QTest::addColumn<bool>("front");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("sent");      // numbers with a sent date afterwards
        QTest::addColumn<bool>("reminded");         // INV-3 has a reminder date afterwards
        QTest::addColumn<QStringList>("waiting");   // still in "askIfSent"
        QTest::addColumn<QStringList>("reminders"); // still in "askIfReminded"
        const QString a = QStringLiteral("Did you send INV-1?");
        const QString b = QStringLiteral("Did you send Q-2?");
        const QString r = QStringLiteral("Did you send the reminder for INV-3?");
        const QStringList allWaiting{"deleted", "INV-1", "INV-4", "Q-2"};
        const QStringList allReminders{"deleted", "INV-3"};
        // The deleted document and INV-4 (marked sent by other means) are dropped on sight.
        QTest::newRow("all sent") << true << QStringList{"sent", "sent", "sent"} << QStringList{a, b, r}
                                  << QStringList{"INV-1", "Q-2"} << true << QStringList{} << QStringList{};
        // "Later" ends the whole round, not just this question. The unknown id came before INV-1
        // and is gone; INV-4, Q-2 and both reminders were never looked at and stay.
        QTest::newRow("ask me later on the first")
            << true << QStringList{"later"} << QStringList{a} << QStringList{} << false
            << QStringList{"INV-1", "INV-4", "Q-2"} << allReminders;
        // INV-4 stands between INV-1 and Q-2, so it has been dropped by the time the round stops.
        QTest::newRow("later on the second")
            << true << QStringList{"sent", "later"} << QStringList{a, b} << QStringList{"INV-1"} << false
            << QStringList{"Q-2"} << allReminders;
        // "Not sent" is a final answer too: the id is forgotten and no date is set, and the round
        // goes on to the next one.
        QTest::newRow("not sent") << true << QStringList{"notSent", "sent", "notSent"} << QStringList{a, b, r}
                                  << QStringList{"Q-2"} << false << QStringList{} << QStringList{};
        // The document list is finished by now, and the unknown reminder has been dropped; only
        // the id answered with "later" stays.
        QTest::newRow("later on the reminder")
            << true << QStringList{"notSent", "notSent", "later"} << QStringList{a, b, r} << QStringList{}
            << false << QStringList{} << QStringList{"INV-3"};
        // When asking isn't possible nothing is touched, not even the ids that would be dropped
        // without a question.
        QTest::newRow("in the background") << false << QStringList{} << QStringList{} << QStringList{}
                                           << false << allWaiting << allReminders;
    }
    void batch() {
        QFETCH(bool, front);
        QFETCH(QStringList, script);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, sent);
        QFETCH(bool, reminded);
        QFETCH(QStringList, waiting);
        QFETCH(QStringList, reminders);
        FreshDataDir dir;
        Store store{dir.options()};
        Invoice first = Invoice::create();
        first.number = QStringLiteral("INV-1");
        Invoice reminder = Invoice::create();
        reminder.number = QStringLiteral("INV-3");
        reminder.sentAt = localTime(2024, 2, 1);
        reminder.voided = true; // asked about whatever its state
        Quote quote = Quote::create();
        quote.number = QStringLiteral("Q-2");
        Invoice markedElsewhere = Invoice::create();
        markedElsewhere.number = QStringLiteral("INV-4");
        markedElsewhere.sentAt = localTime(2024, 3, 1);
        store.update([&](Database& db) {
            // The order matters: the checks at the end find INV-3 at index 1 and INV-4 at index 2.
            db.invoices = {first, reminder, markedElsewhere};
            db.quotes = {quote};
        });
        // testId(99) belongs to no document and so plays the deleted one.
        const QHash<QString, QUuid> ids{{QStringLiteral("deleted"), testId(99)},
                                        {QStringLiteral("INV-1"), first.id},
                                        {QStringLiteral("INV-3"), reminder.id},
                                        {QStringLiteral("INV-4"), markedElsewhere.id},
                                        {QStringLiteral("Q-2"), quote.id}};
        // A name missing from the table would give a null id, so names in the rows must match the
        // table exactly.
        auto idsOf = [&](const QStringList& names) {
            QList<QUuid> out;
            for (const QString& name : names)
                out << ids.value(name);
            return out;
        };
        SendFollowUp::setWaiting(settings(), idsOf({"deleted", "INV-1", "INV-4", "Q-2"}));
        SendFollowUp::setReminders(settings(), idsOf({"deleted", "INV-3"}));

        ScriptedQuestions questions;
        questions.front = front;
        questions.script = script;
        // Runs the whole round before returning, which is why the results can be checked straight
        // away, without an event loop.
        SendFollowUp::askNow(store, settings(), questions);

        QCOMPARE(questions.asked, asked);
        QVERIFY(!SendFollowUp::asking());
        // Collects what this round marked: INV-3 and INV-4 also have sent dates, but earlier ones.
        // Invoices come before quotes, so the expected column must list them in that order.
        QStringList sentNow;
        for (const Invoice& invoice : store.db().invoices)
            if (invoice.sentAt == Clock::now())
                sentNow << invoice.number;
        for (const Quote& q : store.db().quotes)
            if (q.sentAt == Clock::now())
                sentNow << q.number;
        QCOMPARE(sentNow, sent);
        // Without a reminder the date is empty, and an empty optional never equals a time, so this
        // gives false.
        QCOMPARE(store.db().invoices[1].lastReminderAt == Clock::now(), reminded);
        QCOMPARE(store.db().invoices[2].sentAt, localTime(2024, 3, 1)); // left alone
        QCOMPARE(SendFollowUp::waiting(settings()), idsOf(waiting));
        QCOMPARE(SendFollowUp::reminders(settings()), idsOf(reminders));
    }

    void eachAnswerIsOneUndoStep() {
        FreshDataDir dir;
        Store store{dir.options()};
        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-1");
        store.update([&](Database& db) { db.invoices = {invoice}; });
        store.checkpoint();
        // Removes the setup from the undo history. After this, canUndo can be true only because
        // markSent added a step of its own.
        store.clearUndoHistory();
        SendFollowUp::markSent(invoice.id, store);
        QCOMPARE(store.db().invoices[0].sentAt, Clock::now());
        QVERIFY(store.canUndo());
        // A single undo has to take the date away again.
        store.undo();
        QCOMPARE(store.db().invoices[0].sentAt, std::nullopt);
        // Unknown ids change nothing.
        SendFollowUp::markSent(QUuid::createUuid(), store);
        // The invoice's dates are empty at this point, so a mark that landed on the wrong document
        // would show.
        SendFollowUp::reminderSent(QUuid::createUuid(), store);
        QCOMPARE(store.db().invoices[0].sentAt, std::nullopt);
        QCOMPARE(store.db().invoices[0].lastReminderAt, std::nullopt);
    }

    // Guards against writing back a list that was read before the question. The stored list goes
    // from [first] to [first, 7] while the question is open, and must end as [7].
    void idsAddedWhileAskingAreKept() {
        FreshDataDir dir;
        Store store{dir.options()};
        Invoice first = Invoice::create();
        first.number = QStringLiteral("INV-1");
        store.update([&](Database& db) { db.invoices = {first}; });
        SendFollowUp::opened(settings(), first.id);

        class AddsWhileAsking : public FollowUpQuestions {
        public:
            // A pointer because a local class can't use the variables of the test around it or the
            // test object's settings().
            QSettings* settings = nullptr;
            bool canAsk() override { return true; }
            Answer askSent(const QString&, Answer) override {
                // Changes the stored list while the round is in the middle of it, as e-mailing
                // another document during the question would.
                SendFollowUp::opened(*settings, testId(7));
                return Answer::notSent;
            }
            Answer askReminded(const QString&, Answer) override { return Answer::later; }
            bool confirm(const QString&, const QString&, const QString&) override { return false; }
        } questions;
        questions.settings = &settings();
        SendFollowUp::askNow(store, settings(), questions);
        // testId(7) has no document, and a round drops such ids on sight. That it is still here
        // shows the round keeps to the ids it started with.
        QCOMPARE(SendFollowUp::waiting(settings()), QList<QUuid>{testId(7)});
    }

    // The e-mail program gives up while the did-you-send question is on screen, and the user
    // answers yes out of habit: the e-mail never went, so nothing is marked.
    void aRefusalWhileAskingLeavesItUnsent_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("reminder");
        QTest::newRow("quote") << "quote" << false;
        QTest::newRow("invoice") << "invoice" << false;
        QTest::newRow("invoice reminder") << "invoice" << true;
    }
    void aRefusalWhileAskingLeavesItUnsent() {
        QFETCH(QString, document);
        QFETCH(bool, reminder);
        FreshDataDir dir;
        Store store{dir.options()};
        // A reminder goes out for an invoice that was already sent, so the flag decides the sent
        // date as well.
        const Invoice invoice = numbered(QStringLiteral("INV-1"), reminder);
        Quote quote = Quote::create();
        quote.number = QStringLiteral("Q-1");
        store.update([&](Database& db) {
            db.invoices = {invoice};
            db.quotes = {quote};
        });
        const QUuid id = document == u"quote" ? quote.id : invoice.id;
        // The e-mail flow: the hand-off opens and is remembered, and can still be refused later.
        Mailer::Told refused;
        // The lambda takes the mailer's place: it reports that the message opened, without
        // starting any program, and saves the callback.
        QVERIFY(SendFollowUp::send(store, settings(), id, reminder, true, [&](const Mailer::Told& told) {
                    refused = told;
                    return std::optional(Mailer::Handoff{true, {}, {}});
                }).opened);
        // The id went into the list that fits the kind of e-mail; the question below would not
        // come up otherwise.
        QCOMPARE(reminder ? SendFollowUp::reminders(settings()) : SendFollowUp::waiting(settings()),
                 QList<QUuid>{id});

        class RefusedWhileAsking : public FollowUpQuestions {
        public:
            // Takes the message for the user, and whether the program closed without sending.
            // False, as used here, means the hand-off failed altogether.
            std::function<void(const QString&, bool)> refused;
            bool canAsk() override { return true; }
            Answer askSent(const QString&, Answer) override { return refuseAndSayYes(); }
            Answer askReminded(const QString&, Answer) override { return refuseAndSayYes(); }
            bool confirm(const QString&, const QString&, const QString&) override { return false; }

        private:
            // The order is the point: the refusal arrives first, and the yes comes back for a
            // document that has already been taken off the list.
            Answer refuseAndSayYes() {
                refused(QStringLiteral("No e-mail program could be opened."), false);
                return Answer::sent;
            }
        } questions;
        questions.refused = refused;
        SendFollowUp::askNow(store, settings(), questions);

        QCOMPARE(store.db().quotes[0].sentAt, std::nullopt);
        // For the reminder row this is still 1 March, for the invoice row still empty: the yes
        // changed neither.
        QCOMPARE(store.db().invoices[0].sentAt, invoice.sentAt);
        QCOMPARE(store.db().invoices[0].lastReminderAt, std::nullopt);
        QVERIFY(SendFollowUp::waiting(settings()).isEmpty());
        QVERIFY(SendFollowUp::reminders(settings()).isEmpty());
        // The failure is reported through the store, with the text the callback was given.
        QCOMPARE(store.lastError(),
                 std::optional<QString>(QStringLiteral("No e-mail program could be opened.")));
    }

    // The e-mail program closed without sending: the did-you-send question that still stands
    // doesn't offer the mark first. A later hand-off that opens may be sent, so it offers it
    // again; an answer forgets the document, "Ask Me Later" keeps it as it was.
    void aMessageClosedUnsentIsNotOfferedAsSent_data() {
        QTest::addColumn<bool>("reminder");
        // Steps separated by spaces, carried out in order on the same invoice. The last one
        // decides which answer is offered first.
        QTest::addColumn<QString>("handoffs"); // "opened", or "closed": opened, then ended unsent
        QTest::addColumn<bool>("likelySent");
        QTest::newRow("handed on") << false << "opened" << true;
        QTest::newRow("closed unsent") << false << "closed" << false;
        QTest::newRow("closed, then e-mailed again") << false << "closed opened" << true;
        QTest::newRow("e-mailed again, and closed again") << false << "closed opened closed" << false;
        QTest::newRow("a reminder closed unsent") << true << "closed" << false;
        QTest::newRow("a reminder closed, then sent again") << true << "closed opened" << true;
    }
    void aMessageClosedUnsentIsNotOfferedAsSent() {
        QFETCH(bool, reminder);
        QFETCH(QString, handoffs);
        QFETCH(bool, likelySent);
        FreshDataDir dir;
        Store store{dir.options()};
        const Invoice invoice = numbered(QStringLiteral("INV-0004"), reminder);
        store.update([&](Database& db) { db.invoices = {invoice}; });
        // For "closed opened" the first pass opens and then reports the closing, and the second
        // pass just opens, which must wipe out what the first one left behind.
        for (const QString& handoff : handoffs.split(u' ')) {
            Mailer::Told told;
            QVERIFY(
                SendFollowUp::send(store, settings(), invoice.id, reminder, true, [&](const Mailer::Told& t) {
                    told = t;
                    return std::optional(Mailer::Handoff{true, {}, {}});
                }).opened);
            // True marks this as closed unsent. Unlike a refusal it keeps the id waiting, since
            // the message may still have gone out some other way.
            if (handoff == u"closed")
                told(QStringLiteral("Your e-mail program closed without sending the message."), true);
        }
        const auto likely = likelySent ? FollowUpQuestions::Answer::sent : FollowUpQuestions::Answer::notSent;
        const auto waiting = [&] {
            return reminder ? SendFollowUp::reminders(settings()) : SendFollowUp::waiting(settings());
        };

        // Has no script, so it answers "later"; what counts here is which answer it was offered.
        ScriptedQuestions later;
        SendFollowUp::askNow(store, settings(), later);
        QCOMPARE(later.asked.size(), 1);
        QCOMPARE(later.likely, QList<FollowUpQuestions::Answer>{likely});
        QCOMPARE(waiting(), QList<QUuid>{invoice.id});

        ScriptedQuestions answered;
        answered.script = {QStringLiteral("notSent")};
        SendFollowUp::askNow(store, settings(), answered);
        // The same offer as in the round before: "later" must not lose the memory that the message
        // was closed unsent.
        QCOMPARE(answered.likely, QList<FollowUpQuestions::Answer>{likely});
        QVERIFY(waiting().isEmpty());
        // The closed-unsent ids have keys of their own. An answer has to empty these as well as
        // the waiting list, whichever kind of e-mail the row used. The key is printed if one still
        // holds something.
        for (const char* key : {"askIfSentClosedUnsent", "askIfRemindedClosedUnsent"})
            QVERIFY2(SendFollowUp::waiting(settings()).isEmpty() &&
                         settings().value(QLatin1String(key)).toStringList().isEmpty(),
                     key);
        // Asked about again after a new hand-off, the mark comes first.
        QVERIFY(SendFollowUp::send(store, settings(), invoice.id, reminder, true, [](const Mailer::Told&) {
                    return std::optional(Mailer::Handoff{true, {}, {}});
                }).opened);
        ScriptedQuestions again;
        SendFollowUp::askNow(store, settings(), again);
        QCOMPARE(again.likely, QList<FollowUpQuestions::Answer>{FollowUpQuestions::Answer::sent});
    }

    // ask only schedules a round, while askNow runs it at once. asking() stays true from the
    // scheduling until the round is over.
    void scheduling() {
        FreshDataDir dir;
        Store store{dir.options()};
        ScriptedQuestions questions;
        // Nothing waiting: nothing scheduled.
        SendFollowUp::ask(store, settings(), questions);
        QVERIFY(!SendFollowUp::asking());

        Invoice invoice = Invoice::create();
        invoice.number = QStringLiteral("INV-1");
        store.update([&](Database& db) { db.invoices = {invoice}; });
        SendFollowUp::opened(settings(), invoice.id);
        // One answer is enough for one round, and the exact list of questions below shows that the
        // second call to ask added none.
        questions.script = {QStringLiteral("sent")};
        SendFollowUp::ask(store, settings(), questions);
        QVERIFY(SendFollowUp::asking());
        SendFollowUp::ask(store, settings(), questions); // a second activation while pending
        QVERIFY(questions.asked.isEmpty());              // not before 0.4 s
        // Runs the event loop so the timer can fire, and goes on as soon as the round is over; 30
        // seconds is just the upper limit for a slow machine. The round uses `store` and
        // `questions`, which are locals, so the test must not end while it is pending.
        QTRY_VERIFY_WITH_TIMEOUT(!SendFollowUp::asking(), 30000);
        QCOMPARE(questions.asked, QStringList{QStringLiteral("Did you send INV-1?")});
        // The delay passes in real time, but the test clock stands still, so the date matches
        // exactly.
        QCOMPARE(store.db().invoices[0].sentAt, Clock::now());
        QVERIFY(SendFollowUp::waiting(settings()).isEmpty());
    }

    // These longer texts don't pass through FollowUpQuestions, so the recorded questions in the
    // other tests would not notice a change in them.
    void questionTexts() {
        QCOMPARE(SendFollowUp::sentInformativeText(),
                 QStringLiteral(
                     "Tamrel Studio can't see whether you emailed the PDF. Marking it as sent lets the app "
                     "track when it's due or needs an answer."));
        QCOMPARE(
            SendFollowUp::remindedInformativeText(),
            QStringLiteral("Tamrel Studio can't see whether the email was sent. If it was, the date is kept "
                           "with the invoice."));
    }
};

TAMREL_TEST(SendFollowUpTest)

} // namespace SendFollowUpTestFile
#include "SendFollowUpTest.moc"
