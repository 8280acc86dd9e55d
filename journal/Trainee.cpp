#include "Trainee.h"

#include "Text.h"

namespace gmdss {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string_view TrimmedName(std::string_view utf8) {
    for (;;) {
        if (!utf8.empty() && IsBlank(utf8.front())) {
            utf8.remove_prefix(1);
        } else if (utf8.starts_with(kNoBreakSpace)) {
            utf8.remove_prefix(kNoBreakSpace.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!utf8.empty() && IsBlank(utf8.back())) {
            utf8.remove_suffix(1);
        } else if (utf8.ends_with(kNoBreakSpace)) {
            utf8.remove_suffix(kNoBreakSpace.size());
        } else {
            break;
        }
    }
    return utf8;
}

void FoldNameInto(std::string& folded, std::string_view utf8) {
    folded.clear();
    AppendFolded(folded, TrimmedName(utf8));
}

std::string FoldName(std::string_view utf8) {
    std::string folded;
    FoldNameInto(folded, utf8);
    return folded;
}

void TraineeKeyInto(std::string& key, const TTraineeNames& names) {
    key.clear();
    for (std::string_view part : {names.Surname, names.FirstName, names.Patronymic, names.Group}) {
        AppendFolded(key, TrimmedName(part));
        key += '\x1f';
    }
}

std::string TraineeKey(const TTraineeNames& names) {
    std::string key;
    TraineeKeyInto(key, names);
    return key;
}

}  // namespace gmdss
