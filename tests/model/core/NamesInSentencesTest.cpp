/*
 * Checks that a name typed by the user can't disturb the text around it through Unicode direction
 * controls. Fmt::named is tested first for how it wraps a name, then Fmt::asShown for turning an
 * override into plain text in display order. The last table feeds one awkward name through
 * sentences from many parts of the program. It expects the wrapped form in each, followed directly
 * by the sentence's own words.
 */
#include "TestSupport.h"

#include "documents/core/SendCheck.h"
#include "integrations/core/Reminders.h"
#include "invoicing/core/RecurringTemplates.h"
#include "invoicing/core/TaskBilling.h"
#include "model/core/Fmt.h"
#include "security/core/LoginVaultPurge.h"
#include "security/core/OwnerLogins.h"
#include "store/core/Attachments.h"
#include "store/core/BinDisplay.h"
#include "store/core/LongTimer.h"
#include "store/core/Store.h"
#include "time/core/TimerDraft.h"
#include "ui/core/PickerOptions.h"

#include <QTest>

#include <functional>

namespace NamesInSentencesTestFile {

using Sentence = std::function<QString(const QString& name)>;

// A name whose right-to-left override would turn everything after it, unless it is set apart.
const QString turning = QStringLiteral("Family \u202EIt's Co");

// The id is fixed so that the sentences below can point an invoice or a picker at this client by
// testId(1).
Database withClient(const QString& name) {
    Database db;
    Client client = Client::create(name);
    client.id = testId(1);
    db.clients = {client};
    return db;
}

class NamesInSentencesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set apart only when the name could turn the words around it; whatever the name opens is
    // closed inside its isolate, innermost first, and a closing mark that closes nothing of its
    // own is left out.
    void named_data() {
        // In the expected texts U+2068 opens the isolate put around a name and U+2069 closes it.
        // Inside, U+202C ends an embedding or override.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // Names that run left to right throughout come back unchanged, without invisible
        // characters, so ordinary text stays easy to search and compare.
        QTest::newRow("left to right") << "Harbour & Finch Ltd."
                                       << "Harbour & Finch Ltd.";
        QTest::newRow("accents, digits, signs") << "Caf\u00E9 No. 9 (\u00A3) \u2013 \U0001F600"
                                                << "Caf\u00E9 No. 9 (\u00A3) \u2013 \U0001F600";
        // An empty name gets no empty pair of marks.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("Hebrew") << "\u05E9\u05DC\u05D5\u05DD 2"
                                << "\u2068\u05E9\u05DC\u05D5\u05DD 2\u2069";
        QTest::newRow("Arabic") << "\u0645\u0631\u062D\u0628\u0627"
                                << "\u2068\u0645\u0631\u062D\u0628\u0627\u2069";
        // The letters are Latin, but Arabic-Indic digits alone are enough to call for the isolate.
        QTest::newRow("Arabic-Indic digits") << "Studio \u0661\u0662"
                                             << "\u2068Studio \u0661\u0662\u2069";
        // The mark is invisible, yet it can still affect the direction of neighbouring text.
        QTest::newRow("a right-to-left mark") << "Acme\u200F"
                                              << "\u2068Acme\u200F\u2069";
        // The name's own isolate is already balanced, so only the outer pair is added.
        QTest::newRow("an isolate of its own") << "Acme \u2067\u05D0\u2069 Co"
                                               << "\u2068Acme \u2067\u05D0\u2069 Co\u2069";
        // Two closers at the end: the first is used up by the name's open U+2067, the second ends
        // the outer isolate. With only one, the outer isolate would stay open and run on into the
        // sentence.
        QTest::newRow("an open right-to-left isolate") << "Acme \u2067Co"
                                                       << "\u2068Acme \u2067Co\u2069\u2069";
        QTest::newRow("two open isolates") << "\u2066A \u2068B"
                                           << "\u2068\u2066A \u2068B\u2069\u2069\u2069";
        // An override is closed by U+202C, which has to come before the U+2069 of the isolate
        // around it.
        QTest::newRow("an open override") << "Family \u202EIt's Co"
                                          << "\u2068Family \u202EIt's Co\u202C\u2069";
        QTest::newRow("an open embedding in an open isolate") << "\u2067A \u202BB"
                                                              << "\u2068\u2067A \u202BB\u202C\u2069\u2069";
        // The name closes its isolate while an override is still open inside. The missing U+202C
        // goes in just before that U+2069, not at the end of the name.
        QTest::newRow("an isolate closing the override inside it")
            << "\u2067\u202DA\u2069 B"
            << "\u2068\u2067\u202DA\u202C\u2069 B\u2069";
        QTest::newRow("a closed override") << "\u202EAB\u202C Co"
                                           << "\u2068\u202EAB\u202C Co\u2069";
        // The leading U+202C has nothing to close and is dropped. The override after it still gets
        // a closer.
        QTest::newRow("a stray end of embedding") << "\u202C\u202EAB"
                                                  << "\u2068\u202EAB\u202C\u2069";
        // If this leading U+2069 were kept, it would end the outer isolate at once and leave the
        // rest of the name unprotected.
        QTest::newRow("a stray end of isolate") << "\u2069\u202EIt's Co"
                                                << "\u2068\u202EIt's Co\u202C\u2069";
        // Each opener left open gets its own closer, innermost first: an embedding or override
        // U+202C, an isolate U+2069.
        QTest::newRow("every kind left open, nested")
            << "\u202AA\u2066B\u202BC\u2067D\u202DE\u2068F\u202EG"
            << "\u2068\u202AA\u2066B\u202BC\u2067D\u202DE\u2068F\u202EG"
               "\u202C\u2069\u202C\u2069\u202C\u2069\u202C\u2069";
        // The embedding was opened outside the isolate, and a U+202C inside can't reach it, so
        // that mark is dropped. At the end the isolate is closed first, then the embedding, then
        // the outer isolate.
        QTest::newRow("an end of embedding inside an isolate it doesn't open")
            << "\u202BA \u2067B\u202C C"
            << "\u2068\u202BA \u2067B C\u2069\u202C\u2069";
    }
    void named() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(Fmt::named(name), shown);
    }

    // A name that holds an override, in the order it is shown.
    void asShown_data() {
        // The expected texts hold no control characters: the letters themselves are put in the
        // order a reader would see.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Harbour Books"
                               << "Harbour Books";
        // Right-to-left letters without an override stay in stored order, since the display
        // arranges them by itself.
        QTest::newRow("Hebrew, no override") << "\u05E9\u05DC \u05D5\u05DD"
                                             << "\u05E9\u05DC \u05D5\u05DD";
        QTest::newRow("the whole name turned") << "\u202Eabc def"
                                               << "fed cba";
        // Only the stretch up to U+202C is reversed, so the words on either side keep their order.
        QTest::newRow("a word turned") << "Acme \u202Ednalb\u202C Ltd"
                                       << "Acme bland Ltd";
        // U+202D forces left to right, so only the mark itself disappears.
        QTest::newRow("kept left to right") << "\u202Dabc def"
                                            << "abc def";
        // The outer run is laid out from right to left, so its last piece comes first. That piece,
        // "cd", is forced left to right and keeps its letters in order, giving "cd" and then "
        // ba".
        QTest::newRow("turned inside a turn") << "\u202Eab \u202Dcd\u202C"
                                              << "cd ba";
        QTest::newRow("only controls") << "\u202E\u202C"
                                       << "";
    }
    void asShown() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(Fmt::asShown(name), shown);
    }

    // Every sentence that names something the user typed sets the name apart, and the words after
    // it follow as written.
    void aNameCantTurnTheSentence_data() {
        // Each row holds a function that puts a name into a real sentence, and the text that must
        // follow straight after the isolate closes. Where that text begins with a closing
        // quotation mark, the mark has to lie outside the isolate.
        QTest::addColumn<Sentence>("sentence");
        QTest::addColumn<QString>("after");
        QTest::newRow("deleting for good") << Sentence([](const QString& name) {
            return BinDisplay::purgeMessage(BinItem::create(BinKind::client, name, QString(), {}));
        }) << " for good?";
        QTest::newRow("the timer's task") << Sentence([](const QString& name) {
            return TimerDraftRules::linkTooltip(TaskItem::create(name));
        }) << "\u201D";
        QTest::newRow("time on a project without a rate")
            << Sentence([](const QString& name) {
                   // The project is budgeted by the hour but given no rate, which is what brings
                   // up this explanation.
                   Database db;
                   Project project = Project::create(name);
                   project.budgetType = BudgetType::hourly;
                   db.projects = {project};
                   return TaskBilling::sheetTexts(db, project.id, false).explanation;
               })
            << " has no hourly rate, so this time would be invoiced at \u00A30.00. The rate is saved to the "
               "project, and you can change it on its Brief tab, under Budget.";
        QTest::newRow("a template that can't run") << Sentence([](const QString& name) {
            // A fresh template has neither client nor price, so it is reported as due but unable
            // to run.
            RecurringInvoice tmpl = RecurringInvoice::create();
            tmpl.name = name;
            return RecurringTemplates::runMessage(0, {tmpl});
        }) << "\u201D is due but needs a client and a price first.";
        QTest::newRow("a password the keyring refused") << Sentence([](const QString& name) {
            return OwnerLogins::passwordOf(name, QStringLiteral("Acme"));
        }) << "\u201D for Acme";
        QTest::newRow("logins kept in a locked keyring") << Sentence([](const QString& name) {
            return LoginVaultPurge::keptMessage(LoginOwner::client, name);
        }) << "\u201D couldn't be removed from the keyring while it's locked. They stay there as \u201C";
        QTest::newRow("a recurring draft to check") << Sentence([](const QString& name) {
            // The note finds the name through the draft's clientId, so the database must hold that
            // client. The draft has no lines, hence the amount of zero.
            const Database db = withClient(name);
            Invoice draft = Invoice::create();
            draft.number = QStringLiteral("INV-0042");
            draft.clientId = testId(1);
            return Reminders::draftsNote({draft}, db)->body;
        }) << " (\u00A30.00). Check it, then send it.";
        QTest::newRow("a file kept out of the Trash") << Sentence([](const QString& name) {
            return Attachments::notTrashed(name, QStringLiteral("It couldn't be moved there."));
        }) << " couldn't be moved to the Trash and stays in the data folder. It couldn't be moved there.";
        QTest::newRow("a timer left running")
            << Sentence([](const QString& name) { return LongTimer::message(name, 9); }) << " ran for ";
        QTest::newRow("an archived client in a picker") << Sentence([](const QString& name) {
            // Declared before the store so that it is destroyed after it: the store is gone before
            // its data folder is.
            FreshDataDir dir;
            Store store{dir.options()};
            store.update([&](Database& db) {
                db = withClient(name);
                // The archived client's id is also passed to the picker below, which is expected
                // to list it last, with the suffix.
                db.clients[0].archived = true;
            });
            return PickerOptions::clients(store, testId(1), QStringLiteral("None")).last().text;
        }) << " (archived)";
        QTest::newRow("a client with no one to e-mail") << Sentence([](const QString& name) {
            FreshDataDir dir;
            Store store{dir.options()};
            store.update([&](Database& db) { db = withClient(name); });
            // The client has no contacts, and that problem is expected first in the list.
            Invoice invoice = Invoice::create();
            invoice.clientId = testId(1);
            return SendCheck::problems(invoice, store).first();
        }) << " has no contact with an email address, so you'd need to type one in.";
    }
    void aNameCantTurnTheSentence() {
        QFETCH(Sentence, sentence);
        QFETCH(QString, after);
        const QString text = sentence(turning);
        // The name leaves its override open, so the wrapped form ends it with U+202C before
        // closing the isolate.
        const QString named = QStringLiteral("\u2068") + turning + QStringLiteral("\u202C\u2069");
        // Searching for name and following words as one string means nothing may come between
        // them. The words before the name aren't compared.
        QVERIFY2(text.contains(named + after), qPrintable(text));
        // Every isolate opened is closed again.
        QCOMPARE(text.count(QChar(0x2068)), text.count(QChar(0x2069)));
    }
};

} // namespace NamesInSentencesTestFile

using NamesInSentencesTestFile::NamesInSentencesTest;
TAMREL_TEST(NamesInSentencesTest)
#include "NamesInSentencesTest.moc"
