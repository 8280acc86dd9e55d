#pragma once
// Helpers shared by the commands of gmdss-bank.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "BankLine.h"  // the bank line and answer entry formats
#include "Engine.h"
#include "Text.h"  // the code page and UTF-8 steps every command uses

namespace gmdss::bank {

// The commands; `args` follow the command's name.
int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const std::string& sampleDir = "");
int RunPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunNormalize(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string JoinPath(const std::string& dir, const std::string& name);
bool IsDirectory(const std::string& path);

// A CP1251 text for a message: at most `max` characters in UTF-8 inside
// «», with its full length when cut, so a 100 MB line prints as a short
// excerpt.
std::string Quote(std::string_view cp1251, std::size_t max = 60);
// The same for text that already is UTF-8 (cut on a character boundary).
std::string QuoteUtf8(std::string_view utf8, std::size_t max = 60);

// Writes CP1251 text to a UTF-8 terminal piece by piece, so that a long
// line is never converted whole.
void WriteCp1251(std::ostream& out, std::string_view cp1251);

// True when the bytes read as UTF-8 Cyrillic: well-formed UTF-8 holding
// at least one two-byte sequence with lead byte 0xD0 or 0xD1. In CP1251
// those pairs are "Р" or "С" followed by a punctuation mark, which
// Russian text practically never has.
bool LooksUtf8(std::string_view bytes);

// The level-3 topic box (0..10) whose letter is the CP1251 byte `c`, or -1.
int BoxOf(char c);

}  // namespace gmdss::bank
