#pragma once
// A program's output file, named on its command line, written the way the
// name asks for:
//
// - a new name or a plain file: written whole or not at all (TAtomicFile)
//   and renamed into place; a file replaced keeps its owner, group and
//   mode where the process may give them;
// - a device or a pipe: written as it stands, as any Unix tool writes it
//   (a pipe waits for its reader), never replaced by a file;
// - a symbolic link: the file it leads to, by these same rules; the link
//   stays a link;
// - a folder: refused with EISDIR.
//
// "-" for the standard output is the caller's: it holds the stream.
#include <string>
#include <string_view>
#include <vector>

#include "FileIo.h"

namespace gmdss {

// Where an output goes.
struct TOutputPlace {
    // The file written: the name given, or the end of its symbolic links.
    std::string Path;
    bool Exists = false;
    TFileStatus Status;  // of Path, when it exists
    // A device or a pipe: written directly, not replaced.
    bool Direct() const { return Exists && Status.Type != TFileType::Plain; }
};

// Looks at `path` and follows its symbolic links. Returns 0, or the errno
// value of the failure: EISDIR for a folder, ELOOP for links without end.
int FindOutput(const std::string& path, TOutputPlace& place, TFileSystem& fs = SystemFileSystem());

// Whether two statuses are the same file, by device and inode; where the
// system gives no identity, by the canonical paths of `pathA` and `pathB`.
bool SameFile(const TFileStatus& a, const std::string& pathA, const TFileStatus& b, const std::string& pathB);

// Whether the output `place` is the file or folder `input` (symbolic links
// followed), or lies inside the folder `input` at any depth. In that case
// `inside` gets the names from `input` down to the output, the output's own
// name last (empty when it is `input` itself).
bool OutputWithin(const TOutputPlace& place, const std::string& input, std::vector<std::string>& inside,
                  TFileSystem& fs = SystemFileSystem());

// One output being written. Each step returns 0, or the errno value of its
// failure; after a failure only the destructor is left, and it removes a
// temporary file.
class TOutputFile {
public:
    explicit TOutputFile(TFileSystem& fs = SystemFileSystem()) : fs_(fs), file_(fs) {}
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Opens the way to the output `place` (from FindOutput): a temporary
    // file prefix + random part + suffix beside a plain file or a new name,
    // or the device or pipe itself.
    int Open(const TOutputPlace& place, const std::string& prefix, const std::string& suffix);
    int Write(std::string_view data);
    // Puts the output in place: renames the finished temporary file over
    // the old one, or closes the device or pipe.
    int Commit();
    // The temporary file, empty for a direct output.
    const std::string& TempPath() const { return file_.TempPath(); }

private:
    TFileSystem& fs_;
    TOutputPlace place_;
    TAtomicFile file_;
    TFileHandle direct_;  // a device or a pipe written in place
};

// The whole of `bytes` to the output named `path`, by the rules above.
// Returns 0, or the errno value of the failure.
int WriteOutput(const std::string& path, std::string_view bytes, const std::string& tempPrefix,
                TFileSystem& fs = SystemFileSystem());

}  // namespace gmdss
