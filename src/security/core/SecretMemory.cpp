#include "security/core/SecretMemory.h"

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
