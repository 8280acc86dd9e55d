#pragma once
// How much memory the test process holds, for the soaks' flat-memory checks.
#include <cstddef>
#include <cstdio>
#include <malloc.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <psapi.h>
#else
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define GMDSS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GMDSS_ASAN 1
#endif
#endif
#ifdef GMDSS_ASAN
// From the sanitizer runtime; not every compiler ships its header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace gmdss::reliability {

// Bytes the program holds on the heap right now.
inline std::size_t HeapInUse() {
#if defined(GMDSS_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
    // The C runtime's heap, block by block.
    _HEAPINFO block {};
    std::size_t used = 0;
    while (::_heapwalk(&block) == _HEAPOK) {
        if (block._useflag == _USEDENTRY) used += block._size;
    }
    return used;
#else
    return mallinfo2().uordblks;
#endif
}

#ifdef _WIN32
inline std::size_t ResidentBytes() {
    PROCESS_MEMORY_COUNTERS counters {};
    counters.cb = sizeof counters;
    return ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}
#else
inline std::size_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
#endif

}  // namespace gmdss::reliability
