#pragma once
// The sentence under an error box's main text: which file or folder, in
// which working folder, and what to do about it. The working folder is a
// file-system path, empty for the folder the program runs in.
#include <QString>
#include <string>
#include <vector>

namespace gmdss {

// A test start could not read the bank: names the first of `fileNames`
// (bare names, CP1251) that cannot be opened there, or the working folder
// itself when it is missing.
QString BankAdvice(const std::string& workDir, const std::vector<std::string>& fileNames);

// The report file could not be written; `code` is the errno value behind it.
QString ReportAdvice(const std::string& workDir, int code);

// The working folder as the trainee reads it: absolute, native separators.
QString WorkFolderText(const std::string& workDir);

}  // namespace gmdss
