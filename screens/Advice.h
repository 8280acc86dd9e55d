#pragma once
// The sentence under an error box's main text: which file or folder, in
// which working folder, and what to do about it. The working folder is a
// file-system path, empty for the folder the program runs in.
#include <QString>
#include <string>
#include <vector>

namespace gmdss {

// A test start could not read the bank: names the first of `fileNames`
// (bare names, CP1251) that cannot be opened there, or is no file the
// trainer reads (a folder, a device or a pipe, a file larger than any
// bank), or the working folder itself when it is missing. `code` is the
// errno value behind the error, for what only it tells (a path too long).
QString BankAdvice(const std::string& workDir, const std::vector<std::string>& fileNames, int code = 0);

// The report file could not be written; `code` is the errno value behind it.
QString ReportAdvice(const std::string& workDir, int code);

// An error the program did not expect (no memory left, a fault of its
// own): what the trainee can do about it. `outOfMemory` for std::bad_alloc.
QString UnexpectedErrorAdvice(bool outOfMemory);

// The working folder as the trainee reads it: absolute, native separators.
QString WorkFolderText(const std::string& workDir);

}  // namespace gmdss
