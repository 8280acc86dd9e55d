#pragma once
// The writing step of the report file: the protocol of an exam as a text
// file in the folder "Отчеты", which the program never creates.
//
// A report is never half-written and never lost: it goes to a temporary
// file in "Отчеты" (a dot-name ending ".tmp", which no report has), is
// synced and then renamed into place; on failure the temporary file is
// removed and every existing file stays as it was. A report whose name is
// taken by a file of other content goes to the first free name with "_2",
// "_3", ... before ".txt"; a byte-identical file is simply replaced.
#include <cstddef>
#include <string>

#include "TestState.h"
#include "Protocol.h"

namespace gmdss {

// The file operations the writer uses, in the POSIX calling convention:
// -1 with errno set on failure. The defaults call the system; tests derive
// from it to make one step fail.
class TReportFileSystem {
public:
    virtual ~TReportFileSystem() = default;
    virtual int Open(const std::string& path, int flags, unsigned mode);
    virtual long Read(int fd, void* buffer, std::size_t size);
    virtual long Write(int fd, const void* data, std::size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    // Moves `from` to `to`. With replace false it fails with EEXIST when
    // `to` exists, and never replaces it.
    virtual int Rename(const std::string& from, const std::string& to, bool replace);
    virtual int Unlink(const std::string& path);
};

// The system's own file operations.
TReportFileSystem& SystemFileSystem();

// Writes ReportLines, each ended by CR LF, as CP1251 bytes to
// ReportFileName(header) (or its first free numbered form) under `baseDir`,
// a file-system path (empty: the working folder). Returns the relative name
// written, CP1251. Raises EInOutError: "Path not found" when "Отчеты" is
// missing, "Access denied", "Disk full", ...
std::string WriteReport(const TProtocolHeader& header, const TTestState& state,
                        const std::string& baseDir = "");
std::string WriteReport(const TProtocolHeader& header, const TTestState& state,
                        const std::string& baseDir, TReportFileSystem& fs);

}  // namespace gmdss
