#pragma once
// Windows' own way for a file to be unreadable: another program holds it
// open and shares it with nobody, as a spreadsheet holding a journal may.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "Paths.h"

namespace gmdss::testing {

// Holds `path` so, as long as it lives.
class THeldExclusively {
public:
    explicit THeldExclusively(const std::string& path)
        : handle_(::CreateFileW(PathFromUtf8(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~THeldExclusively() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    THeldExclusively(const THeldExclusively&) = delete;
    THeldExclusively& operator=(const THeldExclusively&) = delete;
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

}  // namespace gmdss::testing
