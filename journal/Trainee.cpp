/*
 * Trims the blanks round a name and builds the folded form that names and trainee keys are
 * compared by. TrimmedName strips space, tab and no-break space from both ends by calling BlankAt
 * repeatedly. FoldNameInto and TraineeKeyInto empty a caller's buffer and append the folded parts.
 * FoldName and TraineeKey wrap them for a fresh string.
 */
#include "Trainee.h"

#include "Text.h"

namespace gmdss {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// The length of the blank `utf8` starts with (`atEnd`: ends with); 0: none.
std::size_t BlankAt(std::string_view utf8, bool atEnd) {
    if (utf8.empty()) return 0;
    const char c = atEnd ? utf8.back() : utf8.front();
    if (c == ' ' || c == '\t') return 1;
    // The no-break space is two bytes, so one match removes both: "\tIvanov\xC2\xA0" loses 1 byte
    // in front and 2 behind, leaving "Ivanov".
    const bool noBreak = atEnd ? utf8.ends_with(kNoBreakSpace) : utf8.starts_with(kNoBreakSpace);
    return noBreak ? kNoBreakSpace.size() : 0;
}

}  // namespace

std::string_view TrimmedName(std::string_view utf8) {
    while (const std::size_t blank = BlankAt(utf8, false)) utf8.remove_prefix(blank);
    while (const std::size_t blank = BlankAt(utf8, true)) utf8.remove_suffix(blank);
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
        // Every part, the last included, is followed by the separator, so an empty field still
        // takes its slot: surname "A" with first name "" and surname "" with first name "A" give
        // different keys.
        key += '\x1f';
    }
}

std::string TraineeKey(const TTraineeNames& names) {
    std::string key;
    TraineeKeyInto(key, names);
    return key;
}

}  // namespace gmdss
