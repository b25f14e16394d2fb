#pragma once

#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

// Under ThreadSanitizer, what one thread did before handOver(at) happens before what another does
// after takeOver(at), for a hand-off it can't see; otherwise nothing.
inline void handOver([[maybe_unused]] const void* at) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(at));
#endif
}
inline void takeOver([[maybe_unused]] const void* at) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(at));
#endif
}

// A queued call made on one thread for another is handed over under the lock of Qt's event queue,
// which a thread checker doesn't see (Qt isn't built with it), while the call's own memory is made
// and freed by code of ours. Built under ThreadSanitizer, a call wrapped here tells it what that
// lock orders: all its maker did happens before it runs or is dropped. Otherwise it is the call.
template <class Call> class HandedOver {
public:
    explicit HandedOver(Call call) : m_call(std::move(call)) { handOver(this); }
    HandedOver(HandedOver&& other) : m_call((takeOver(&other), std::move(other.m_call))) { handOver(this); }
    HandedOver(const HandedOver&) = delete;
    HandedOver& operator=(const HandedOver&) = delete;
    HandedOver& operator=(HandedOver&&) = delete;
    ~HandedOver() { takeOver(this); }

    void operator()() {
        takeOver(this);
        m_call();
    }

private:
    Call m_call;
};
