#include "security/core/SecretMemory.h"

#include <QString>

#include <cstring>
#include <mutex>

#include <sys/prctl.h>
#include <sys/resource.h>

void SecretMemory::protectProcess() {
    static std::once_flag once;
    std::call_once(once, [] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    });
}

void SecretMemory::wipe(QString& text) {
    // A shared buffer belongs to its other copies too: detaching here would wipe only a copy.
    if (!text.isEmpty() && text.isDetached())
        explicit_bzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}
