#pragma once
// gmdss-results without a window, for scripts and tests:
//   gmdss-results --csv OUT DIR...    the table of tests
//   gmdss-results --stats OUT DIR...  the question statistics
//   gmdss-results --items OUT DIR...  the item analysis of the answers
//   gmdss-results --trainees OUT DIR... the trainees and their exams
//   gmdss-results --help | --version
// with the pass mark, the bank and the table's filters as options. Exit
// code 0 (files within the folders that cannot be read are passed over and
// named); 1 when a folder given cannot be read or an output written, with
// a Russian message naming the file; 2 on wrong usage.
#include <ostream>
#include <string>
#include <vector>

#include "FileIo.h"

namespace gmdss::results {

// Whether the arguments (after the program's name) ask for the command
// line rather than the window.
bool WantsCommandLine(const std::vector<std::string>& args);

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   TFileSystem& fs = SystemFileSystem());

// "--help", in Russian.
const std::string& HelpText();

}  // namespace gmdss::results
