#pragma once
// Every installed program answers --help and --version through here, on
// the terminal and before anything else, so neither needs a display.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace gmdss {

// When the arguments after the program name hold --help (or -h) or
// --version, writes the help or the version line to `out` and returns
// true; the program then ends with exit code 0.
bool AnswerHelpOrVersion(const std::vector<std::string>& args, std::string_view program, std::string_view help,
                         std::ostream& out);

}  // namespace gmdss
