/*
 * Writes the help text or a version line for the first --help, -h or --version among the
 * arguments, and tells the caller whether one was answered.
 */
#include "HelpVersion.h"

#include "Version.h"

namespace gmdss {

bool AnswerHelpOrVersion(const std::vector<std::string>& args, std::string_view program, std::string_view help,
                         std::ostream& out) {
    // Arguments are scanned in order, so "--version --help" prints the version only.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            out << help;
            return true;
        }
        if (a == "--version") {
            out << program << " (Тренажер ГМССБ) " << ProgramVersion << "\n";
            return true;
        }
    }
    return false;
}

}  // namespace gmdss
