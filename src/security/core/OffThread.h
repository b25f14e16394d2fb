#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <utility>

// Work that can take long run off the window's thread: a keyring call, which waits for as long
// as the desktop's unlock prompt stays open, and a password hash. The caller gets its answer back
// through a queued call while the window's thread goes on handling events, so the window repaints
// and takes clicks meanwhile; screens watch busyChanged to show that something is waited for.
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

    // Runs `work` on the lane's thread and returns once it has finished. Without an application,
    // or called off the window's thread, it runs in place.
    static void wait(Lane lane, const std::function<void()>& work);
    template <class Work> static auto result(Lane lane, Work work) -> decltype(work()) {
        std::optional<decltype(work())> out;
        wait(lane, [&] { out.emplace(work()); });
        return std::move(*out);
    }

    bool isBusy(Lane lane) const { return m_waiting[int(lane)] > 0; }

Q_SIGNALS:
    void busyChanged(OffThread::Lane lane, bool busy);

private:
    void started(Lane lane);
    void finished(Lane lane);

    int m_waiting[2] = {0, 0};
};
