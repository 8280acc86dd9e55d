#pragma once
// System calls a signal may interrupt before they have done anything.
#include <cerrno>

namespace gmdss {

// Runs `call` again for as long as it fails with EINTR, and returns its
// first other result; errno stays as that call left it.
template <class Call>
auto RetryOnInterrupt(Call call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR)) return result;
    }
}

}  // namespace gmdss
