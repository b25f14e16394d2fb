#pragma once

#include "security/core/AdminLock.h"
#include "security/core/OffThread.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// The program never waits for the keyring or a hash; a test does, running events until the
// answer has come.
namespace Answered {

// Until every keyring call and hash is answered (or dropped).
inline bool settle() {
    // Long enough for a hash under valgrind; it returns as soon as all is answered.
    return QTest::qWaitFor([] { return OffThread::isIdle(); }, 60000);
}

// Declared just after a keyring a test makes and destroys: the calls still queued for it on the
// lanes (a save the closing screen made) run before it goes. The program's keyring lasts as long
// as the process.
struct SettledBefore {
    SettledBefore() = default;
    SettledBefore(const SettledBefore&) = delete;
    SettledBefore& operator=(const SettledBefore&) = delete;
    ~SettledBefore() { settle(); }
};

// The value `ask` hands to the callback it is given; none when none came.
template <class T, class Ask> std::optional<T> value(Ask ask) {
    auto out = std::make_shared<std::optional<T>>();
    ask([out](T answer) { out->emplace(std::move(answer)); });
    if (!QTest::qWaitFor([&] { return out->has_value(); }, busyMachineMs))
        QTest::qFail("no answer came", __FILE__, __LINE__);
    settle();
    return *out;
}

inline bool unlockRequested(AdminLock& lock) {
    return value<bool>([&](std::function<void(bool)> done) { lock.requestUnlock(nullptr, std::move(done)); })
        .value_or(false);
}

} // namespace Answered
