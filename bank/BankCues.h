#pragma once
// Cues in the wording of the options: features a trainee can pick the
// correct answer by without knowing the subject (a parenthesis, a hedge,
// an absolute word, a stated reason, the option's length rank). Each
// feature is counted per level over the keyed answer entries, and the
// summary of gmdss-bank check names those that sit lopsidedly in the
// correct answers or in the wrong options.
#include <array>
#include <cstddef>
#include <ostream>
#include <span>
#include <string>

#include "BankLine.h"

namespace gmdss::bank {

enum class TCue {
    Parenthesis,  // "(" anywhere in the option
    Hedge,        // "как правило", "не менее", "хотя бы", "обычно", "если"
    Absolute,     // "только", "всегда", "никогда", "сразу", "любой" and its forms
    Reason,       // "так как", "поскольку", "чтобы", "потому что"
    OnlyFirst,    // the option opens with "Только"
    TwoLongest,   // fewer than two other options are longer
    NotShorter,   // no other option is longer (ties count)
};
constexpr std::size_t CueCount = 7;

// One feature over the entries of one level.
struct TCueTally {
    // Entries by how many of their four options have the feature (0..4).
    std::array<int, 5> Entries {};
    int Keys = 0;   // correct answers that have it
    int Wrong = 0;  // wrong options that have it
};
using TLevelCues = std::array<TCueTally, CueCount>;

// Whether a CP1251 option has the feature; `options` are the options it is
// ranked among by length, an entry's Options.
bool HasCue(TCue cue, const std::string& option, std::span<const std::string> options);

// Counts the features of one entry whose correct answer is entry.Options[key].
void TallyCues(const TAnswerEntry& entry, int key, TLevelCues& cues);

// The chance that the correct answers of a randomly keyed level hold the
// feature at least as far from the expected count as these do: each
// entry's key is one of its four options at random, so it has the feature
// with probability k/4 for k options having it, and the count of keys with
// it follows the sum of those chances exactly (no normal approximation,
// which small counts make wrong). Two-sided.
double CueChance(const TCueTally& tally);

// Below this chance a feature is lopsided. With the seven features, a level
// keyed at random raises one warning in about 3 draws of 100 (measured on
// the sample bank's own options, levels of 48 to 137 entries), while a
// feature that half the keys and a tenth of the wrong options have is
// found even in 48 entries.
constexpr double LopsidedChance = 0.01;

bool Lopsided(const TCueTally& tally);

// One summary line (UTF-8, two spaces in front) per lopsided feature of each
// level; nothing when every feature is spread as chance spreads it.
void PrintCues(const std::array<TLevelCues, 4>& levels, std::ostream& out);

}  // namespace gmdss::bank
