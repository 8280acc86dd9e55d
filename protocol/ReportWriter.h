#pragma once
// The writing step of the report file: the protocol of an exam as a text
// file in the folder "Отчеты", which the program never creates.
//
// A report is never half-written and never lost: it is written whole or not
// at all (TAtomicFile), through a temporary file in "Отчеты" (a dot-name
// ending ".tmp", which no report has), and every existing file stays as it
// was on failure. A report whose name is taken by a file of other content
// goes to the first free name with "_2", "_3", ... before ".txt"; a
// byte-identical file is simply replaced.
#include <string>

#include "FileIo.h"
#include "Protocol.h"
#include "TestState.h"

namespace gmdss {

// Writes ReportLines, each ended by CR LF, as CP1251 bytes to
// ReportFileName(header) (or its first free numbered form) under `baseDir`,
// a file-system path (empty: the working folder). Returns the relative name
// written, CP1251. Raises EInOutError: "Path not found" when "Отчеты" is
// missing, "Access denied", "Disk full", ...
std::string WriteReport(const TProtocolHeader& header, const TTestState& state, const std::string& baseDir = "",
                        TFileSystem& fs = SystemFileSystem());

}  // namespace gmdss
