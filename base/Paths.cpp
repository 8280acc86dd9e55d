#include "Paths.h"

#include <type_traits>

#include "Text.h"

namespace gmdss {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    using TNative = std::filesystem::path::value_type;
    if constexpr (std::is_same_v<TNative, char>) {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));  // the bytes as they are
    } else {
        // UTF-16 names hold only characters: a malformed byte becomes U+FFFD
        // rather than an exception.
        std::u8string text;
        text.reserve(utf8.size());
        for (std::size_t i = 0; i < utf8.size();) {
            std::size_t length = Utf8Sequence(utf8, i);
            if (length == 0 || length == kIncomplete) {
                text += u8"\uFFFD";
                length = 1;
            } else {
                text.append(utf8.begin() + static_cast<std::ptrdiff_t>(i),
                            utf8.begin() + static_cast<std::ptrdiff_t>(i + length));
            }
            i += length;
        }
        return std::filesystem::path(text);
    }
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    // Where "/" is the system's own separator, the name stays as it was
    // written; elsewhere the generic form has "/" for the backslashes.
    const std::u8string utf8 =
        std::filesystem::path::preferred_separator == '/' ? path.u8string() : path.generic_u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::string FolderOf(const std::string& path) {
    const std::filesystem::path name = PathFromUtf8(path);
    return name.has_parent_path() ? Utf8FromPath(name.parent_path()) : ".";
}

}  // namespace gmdss
