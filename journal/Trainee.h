#pragma once
// Who a test is: one rule for telling trainees and groups apart, kept by
// the review of a trainee's mistakes, the instructor's analysis and the
// group's record sheet alike, so that none of them splits a trainee or a
// group the others keep whole. UTF-8.
//
// A name is compared without the blanks round it, in lower case (Latin and
// Cyrillic), "ё" read as "е". The blanks are the space, the tab and the
// no-break space (U+00A0, CP1251 0xA0): what a keyboard or a paste from a
// word processor leaves round a name typed on the title screen, each
// looking like a space there. Other control characters are not trimmed:
// the journal writes them as "?", and trimming them on the report's side
// only would make two trainees of one.
#include <cstddef>
#include <string>
#include <string_view>

namespace gmdss {

// The most characters a name field (surname, first name, patronymic,
// group) holds: the title screen takes no more, and the journal keeps no
// more, so that every row it writes stays one its readers take.
constexpr std::size_t MaxNameLength = 100;

// `utf8` without the blanks round it.
std::string_view TrimmedName(std::string_view utf8);

// The name as compared; FoldNameInto puts it into `folded`, emptied first,
// so that one string serves row after row.
std::string FoldName(std::string_view utf8);
void FoldNameInto(std::string& folded, std::string_view utf8);

// A trainee: the surname, first name, patronymic and group, each folded,
// one after another with a separator no name holds.
struct TTraineeNames {
    std::string_view Surname, FirstName, Patronymic, Group;
};
std::string TraineeKey(const TTraineeNames& names);
// TraineeKey into `key`, made anew.
void TraineeKeyInto(std::string& key, const TTraineeNames& names);

}  // namespace gmdss
