#include "Answered.h"
#include "TestSupport.h"

#include "security/core/OffThread.h"

#include <QStringList>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <utility>

// The rule every keyring call and hash leans on, taken alone: an answer reaches its context on the
// context's thread, in the order asked, and never once the context is gone or the program quits.
namespace OffThreadTestFile {

using Lane = OffThread::Lane;

// What one piece of work hands back: its number, and whether it ran off the asking thread.
using Outcome = std::pair<int, bool>;

class OffThreadTest : public QObject {
    Q_OBJECT

    // Starts work number `n` on `lane`; its answer notes "<label> <n>" in `answers` and the thread
    // it ran on in `threads`. `ran` counts the work that was done, answered or not.
    static void ask(Lane lane, QObject* context, int n, const QString& label, QStringList& answers,
                    QList<QThread*>& threads, const std::shared_ptr<std::atomic<int>>& ran) {
        OffThread::run<Outcome>(
            lane, context,
            [n, ran, asking = QThread::currentThread()] {
                ++*ran;
                return Outcome(n, QThread::currentThread() != asking);
            },
            [label, &answers, &threads](Outcome outcome) {
                answers << label + QLatin1Char(' ') + QString::number(outcome.first) +
                               (outcome.second ? QString() : QStringLiteral(" (ran on the asking thread)"));
                threads << QThread::currentThread();
            });
    }

private Q_SLOTS:
    void cleanup() {
        OffThread::release(Lane::keyring);
        OffThread::release(Lane::hashing);
        OffThread::resumeAnswering();
        QVERIFY(Answered::settle());
    }

    void answersComeToTheContextInTheOrderAsked_data() {
        QTest::addColumn<Lane>("lane");
        QTest::addRow("keyring") << Lane::keyring;
        QTest::addRow("hashing") << Lane::hashing;
    }
    void answersComeToTheContextInTheOrderAsked() {
        QFETCH(Lane, lane);
        QObject context;
        QStringList answers;
        QList<QThread*> threads;
        const auto ran = std::make_shared<std::atomic<int>>(0);
        OffThread::hold(lane);
        for (int n = 1; n <= 4; ++n)
            ask(lane, &context, n, QStringLiteral("answer"), answers, threads, ran);
        QVERIFY(OffThread::shared().isBusy(lane));
        QVERIFY(answers.isEmpty());
        OffThread::release(lane);
        QVERIFY(Answered::settle());
        QCOMPARE(answers, QStringList({"answer 1", "answer 2", "answer 3", "answer 4"}));
        QCOMPARE(threads, QList<QThread*>(4, context.thread()));
        QVERIFY(!OffThread::shared().isBusy(lane));
    }

    // The work is done all the same (a keyring write still lands); only its answer is dropped.
    void anAnswerIsDroppedOnceItsContextIsGoneOrTheProgramQuits_data() {
        QTest::addColumn<bool>("quit"); // else the first context is deleted
        QTest::addColumn<QStringList>("answered");
        QTest::addRow("context gone") << false << QStringList{"kept 2"};
        QTest::addRow("quitting") << true << QStringList();
    }
    void anAnswerIsDroppedOnceItsContextIsGoneOrTheProgramQuits() {
        QFETCH(bool, quit);
        QFETCH(QStringList, answered);
        auto gone = std::make_unique<QObject>();
        QObject kept;
        QStringList answers;
        QList<QThread*> threads;
        const auto ran = std::make_shared<std::atomic<int>>(0);
        OffThread::hold(Lane::keyring);
        ask(Lane::keyring, gone.get(), 1, QStringLiteral("gone"), answers, threads, ran);
        ask(Lane::keyring, &kept, 2, QStringLiteral("kept"), answers, threads, ran);
        if (quit)
            OffThread::stopAnswering();
        else
            gone.reset();
        OffThread::release(Lane::keyring);
        QVERIFY(Answered::settle());
        QCOMPARE(*ran, 2);
        QCOMPARE(answers, answered);

        // Once answering resumes (a test's way back), a new answer comes again.
        OffThread::resumeAnswering();
        ask(Lane::keyring, &kept, 3, QStringLiteral("kept"), answers, threads, ran);
        QVERIFY(Answered::settle());
        QCOMPARE(answers, answered << QStringLiteral("kept 3"));
    }
};

TAMREL_TEST(OffThreadTest)

} // namespace OffThreadTestFile
#include "OffThreadTest.moc"
