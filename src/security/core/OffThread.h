#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Work that can take long runs off the window's thread: a keyring call, which waits for as long
// as the desktop's unlock prompt stays open, and a password hash. The caller never waits for it:
// the answer comes back as a queued call to a context object, and is dropped when that object is
// gone by then or the program is quitting. Screens watch busyChanged to show that something is
// out.
class OffThread : public QObject {
    Q_OBJECT
public:
    enum class Lane {
        // One call at a time, in the order asked, so reads and writes of an item keep their order.
        keyring,
        hashing,
    };
    Q_ENUM(Lane)

    static OffThread& shared();

    // Runs `work` on the lane's thread; `done` gets its result on the window's thread (where every
    // context lives) unless the context is gone or the program quits first. The work keeps only what it owns: capture
    // copies or shared state, never references into the caller's frame. Without an application
    // both run in place.
    template <class Result>
    static void run(Lane lane, QObject* context, std::function<Result()> work,
                    std::function<void(Result)> done) {
        auto result = std::make_shared<std::optional<Result>>();
        start(
            lane, context, [result, work = std::move(work)] { result->emplace(work()); },
            [result, done = std::move(done)] { done(std::move(**result)); });
    }

    bool isBusy(Lane lane) const { return m_waiting[int(lane)] > 0; }

    // Tests: a held lane takes work but starts none until released, so an answer can be made to
    // arrive after the screen that asked has gone.
    static void hold(Lane lane);
    static void release(Lane lane);
    // Tests: whether nothing is out on either lane (answers delivered or dropped).
    static bool isIdle();
    // The program quits (the application's aboutToQuit): every answer from now on is dropped.
    // Tests resume them afterwards.
    static void stopAnswering();
    static void resumeAnswering();

Q_SIGNALS:
    void busyChanged(OffThread::Lane lane, bool busy);

private:
    // On the window's thread, once for each job done: hands the first one's answer to its context.
    Q_INVOKABLE void deliverAnswer();
    static void start(Lane lane, QObject* context, std::function<void()> work, std::function<void()> answer);
    void started(Lane lane);
    void finished(Lane lane);

    int m_waiting[2] = {0, 0};
};
