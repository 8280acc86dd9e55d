#pragma once
// File names are UTF-8 strings throughout the engine, the protocol and the
// tools. These turn one into the system's own path and back: on Linux the
// bytes stay as they are; on Windows the name becomes UTF-16, whatever the
// ANSI code page, so that a Cyrillic name reaches the file system whole.
#include <filesystem>
#include <string>
#include <string_view>

namespace gmdss {

// On Windows a malformed UTF-8 byte becomes U+FFFD.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// UTF-8, with "/" between the parts on every system.
std::string Utf8FromPath(const std::filesystem::path& path);

// The folder part of the UTF-8 path `path`; "." when it names none.
std::string FolderOf(const std::string& path);

}  // namespace gmdss
