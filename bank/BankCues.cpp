// The features are looked for in the CP1251 bytes as the program holds
// them: letters are folded to lower case byte by byte, and a word matches
// only whole, not inside a longer word.
#include "BankCues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "Text.h"

namespace gmdss::bank {

namespace {

// CP1251 capitals 0xC0..0xDF sit 32 below their small letters, as ASCII ones do; Ё (0xA8) and ё
// (0xB8) are the one Cyrillic pair outside that block.
unsigned char Lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 32);  // А..Я
    if (c == 0xA8) return 0xB8;                                             // Ё
    return c;
}

// Meant for already lowered text: Latin capitals are absent, while 0xC0 and up covers every
// Cyrillic letter and ё joins them.
bool IsWordChar(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xB8; }

std::string LowerText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
    return out;
}

// Lower-case CP1251 words and phrases of each word feature.
const std::vector<std::string>& Words(TCue cue) {
    static const auto make = [](std::initializer_list<const char*> utf8) {
        std::vector<std::string> v;
        for (const char* w : utf8) v.push_back(Cp(w));
        return v;
    };
    static const std::vector<std::string> hedge = make({"как правило", "не менее", "хотя бы", "обычно", "если"});
    static const std::vector<std::string> absolute =
        make({"только", "всегда", "никогда", "сразу", "любой", "любая", "любое", "любые", "любого", "любом", "любых",
              "любому", "любую", "любым", "любыми"});
    static const std::vector<std::string> reason = make({"так как", "поскольку", "чтобы", "потому что"});
    // Cues that are not word lists get an empty list, so the word search in HasCue finds nothing
    // for them.
    static const std::vector<std::string> none;
    switch (cue) {
        case TCue::Hedge: return hedge;
        case TCue::Absolute: return absolute;
        case TCue::Reason: return reason;
        default: return none;
    }
}

bool HasWord(const std::string& lower, const std::string& word) {
    // Every occurrence is tried, not just the first: for "сразу" in "сразумно, сразу" the hit at 0
    // is followed by a letter and rejected, and the search goes on to the second. Phrases match
    // byte for byte, so their words must be separated by exactly one space.
    for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        const bool before = at > 0 && IsWordChar(static_cast<unsigned char>(lower[at - 1]));
        const bool after = end < lower.size() && IsWordChar(static_cast<unsigned char>(lower[end]));
        if (!before && !after) return true;
    }
    return false;
}

// How many of the options are longer than `option`.
int LongerThan(const std::string& option, std::span<const std::string> options) {
    // Strictly longer, so ties do not count; lengths are CP1251 bytes, that is characters.
    return static_cast<int>(std::count_if(options.begin(), options.end(),
                                          [&](const std::string& other) { return other.size() > option.size(); }));
}

// "p = 0,004", or "p < 0,001".
std::string ChanceText(double p) {
    // Below 0.001, "%.3f" would print 0,000, so a bound is shown instead.
    if (p < 0.001) return "p < 0,001";
    char buf[32];
    std::snprintf(buf, sizeof buf, "p = %.3f", p);
    std::string s = buf;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string Percent(int part, int whole) {
    // Rounds half up: (200·part + whole) / (2·whole) equals floor(100·part/whole + 0.5); 1 of 3
    // gives 203/6 = 33, 2 of 3 gives 403/6 = 67. An empty whole gives 0 %.
    return std::to_string(whole == 0 ? 0 : (200 * part + whole) / (2 * whole)) + " %";
}

const char* CueName(TCue cue) {
    switch (cue) {
        case TCue::Parenthesis: return "скобки в варианте";
        case TCue::Hedge: return "оговорка (как правило, не менее, хотя бы, обычно, если)";
        case TCue::Absolute: return "категоричное слово (только, всегда, никогда, сразу, любой)";
        case TCue::Reason: return "объяснение причины (так как, поскольку, чтобы, потому что)";
        case TCue::OnlyFirst: return "вариант начинается со слова «только»";
        case TCue::TwoLongest: return "вариант среди двух самых длинных";
        case TCue::NotShorter: return "вариант не короче остальных";
    }
    return "";
}

}  // namespace

bool HasCue(TCue cue, const std::string& option, std::span<const std::string> options) {
    switch (cue) {
        case TCue::Parenthesis: return option.find('(') != std::string::npos;
        case TCue::OnlyFirst: {
            static const std::string only = Cp("только");
            const std::string lower = LowerText(option);
            // A shorter option makes compare report a difference, and the next byte must not be a
            // letter, so "Только" matches alone or before a space or punctuation but not as the
            // start of a longer word.
            return lower.compare(0, only.size(), only) == 0 &&
                   (lower.size() == only.size() || !IsWordChar(static_cast<unsigned char>(lower[only.size()])));
        }
        // With lengths 10, 20, 20 and 15, either 20 has no longer option and so has both length
        // cues; 15 has two longer ones and has neither.
        case TCue::TwoLongest: return LongerThan(option, options) < 2;
        case TCue::NotShorter: return LongerThan(option, options) == 0;
        default: break;
    }
    // Only the word-list cues reach here.
    const std::string lower = LowerText(option);
    const auto& words = Words(cue);
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return HasWord(lower, w); });
}

void TallyCues(const TAnswerEntry& entry, int key, TLevelCues& cues) {
    for (std::size_t c = 0; c < CueCount; ++c) {
        const auto cue = static_cast<TCue>(c);
        TCueTally& tally = cues[c];
        int have = 0;
        for (int k = 0; k < TAnswerEntry::OptionCount; ++k) {
            if (!HasCue(cue, entry.Options[static_cast<std::size_t>(k)], entry.Options)) continue;
            ++have;
            if (k == key)
                ++tally.Keys;
            else
                ++tally.Wrong;
        }
        // `have` counts options with the feature, so it indexes Entries by that count.
        ++tally.Entries[static_cast<std::size_t>(have)];
    }
}

double CueChance(const TCueTally& tally) {
    // The distribution of the number of keys with the feature, entry by entry.
    std::vector<double> dist {1.0};
    double expected = 0;
    for (std::size_t k = 0; k <= 4; ++k) {
        const double p = static_cast<double>(k) / 4;
        for (int i = 0; i < tally.Entries[k]; ++i) {
            expected += p;
            // Each entry adds one Bernoulli trial: two entries with two of four options give p =
            // 0.5 each, so dist becomes 0.25, 0.5, 0.25 and expected is 1. Entries with k = 0 or 4
            // only keep or shift the distribution.
            std::vector<double> next(dist.size() + 1, 0.0);
            for (std::size_t j = 0; j < dist.size(); ++j) {
                next[j] += dist[j] * (1 - p);
                next[j + 1] += dist[j] * p;
            }
            dist.swap(next);
        }
    }
    // A small margin keeps the observed count itself in the tail despite
    // rounding in the expected one.
    const double distance = std::fabs(tally.Keys - expected) - 1e-9;
    double chance = 0;
    for (std::size_t j = 0; j < dist.size(); ++j) {
        // Two-sided: every count at least as far from the expected one adds its chance; in the
        // example above, Keys = 2 takes in counts 0 and 2, giving 0.5.
        if (std::fabs(static_cast<double>(j) - expected) >= distance) chance += dist[j];
    }
    // Summing in floating point can go slightly past 1.
    return std::min(chance, 1.0);
}

bool Lopsided(const TCueTally& tally) { return CueChance(tally) < LopsidedChance; }

void PrintCues(const std::array<TLevelCues, 4>& levels, std::ostream& out) {
    // Only levels 1 to 3 are reported; slot 0 of `levels` is not read.
    for (int level = 1; level <= 3; ++level) {
        const TLevelCues& cues = levels[static_cast<std::size_t>(level)];
        for (std::size_t c = 0; c < CueCount; ++c) {
            const TCueTally& t = cues[c];
            if (!Lopsided(t)) continue;
            int keys = 0;
            // Each entry has exactly one correct answer, so the entries summed over their feature
            // counts give the number of keys, and three wrong options each.
            for (int n : t.Entries) keys += n;
            const int wrong = 3 * keys;
            out << "  Уровень " << level << ", " << CueName(static_cast<TCue>(c)) << ": у " << t.Keys << " из " << keys
                << " правильных ответов (" << Percent(t.Keys, keys) << "), у " << t.Wrong << " из " << wrong
                << " неверных (" << Percent(t.Wrong, wrong) << "); при случайном выборе правильного варианта такой "
                << "перекос редок (" << ChanceText(CueChance(t)) << "): обучаемый угадывает ответ по виду варианта\n";
        }
    }
}

}  // namespace gmdss::bank
