#pragma once
// Writing a file whole or not at all, and appending a record to a file that
// several processes share, over a seam of file operations.
//
// The file goes to a temporary file in the target's own folder (so that the
// rename stays on one file system), is synced, renamed into place and then
// the folder is synced, so that the new name survives a power cut as well as
// the bytes (on Windows the rename itself is made write-through). Until the
// rename every existing file stays as it was; on any failure the temporary
// file is removed.
//
// The system calls behind TFileSystem are all in FileIoPosix.cpp, and their
// Windows counterparts in FileIoWindows.cpp; the build takes one of them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Clock.h"
#include "FileHandle.h"

namespace gmdss {

// What an open file is.
enum class TFileKind {
    Plain,
    Folder,
    Other,    // a device, a pipe or a socket, which may never end
    Unknown,  // the system could not say
};

// What a name stands for, looked at without opening it.
enum class TFileType { Plain, Folder, Link, CharDevice, Fifo, Other };

struct TFileStatus {
    TFileType Type = TFileType::Other;
    unsigned Mode = 0;  // the permission bits, 07777
    long long Owner = -1;
    long long Group = -1;
    // The file's identity; both 0 where the system gives none.
    unsigned long long Device = 0;
    unsigned long long Inode = 0;
    bool HasIdentity() const { return Device != 0 || Inode != 0; }
};

// The file operations, in the POSIX calling convention: -1 with errno set on
// failure. A call a signal interrupts is made again. The defaults call the
// system; tests derive from it to make one step fail. Paths are UTF-8.
class TFileSystem {
public:
    virtual ~TFileSystem() = default;
    // Creates `path` for writing; fails with EEXIST when it exists already.
    virtual int CreateNew(const std::string& path);
    // Opens `path` for reading; others may still write, rename or delete
    // the file (though Windows lets no other file replace it while it is
    // open). A folder opens on POSIX (its reads fail with EISDIR) and fails
    // with EISDIR on Windows.
    virtual int OpenRead(const std::string& path);
    // The same, but a pipe or a device opens without waiting for a writer,
    // so that Kind can tell what it is before anything is read.
    virtual int OpenToCheck(const std::string& path);
    // Opens the existing file `path` for appending (ENOENT when missing;
    // CreateNew makes it). Nothing waits in the opening: a pipe without a
    // reader fails with ENXIO, and one with a reader opens, for Kind to
    // refuse. Appends are made under Lock: every write then goes to the end
    // of the file as it stands.
    virtual int OpenAppend(const std::string& path);
    // Takes an exclusive lock of the file, one that other processes, on
    // other computers of a network share too, respect; Close gives it back.
    // It never waits: EWOULDBLOCK while another holds the lock (LockWithin
    // tries again for a while).
    virtual int Lock(int fd);
    virtual TFileKind Kind(int fd);
    // The file's length in bytes, -1 on failure.
    virtual long long Size(int fd);
    // Moves the read position to `offset` bytes from the start.
    virtual int Seek(int fd, long long offset);
    virtual int Truncate(int fd, long long size);
    virtual long Read(int fd, void* buffer, std::size_t size);
    virtual long Write(int fd, const void* data, std::size_t size);
    // Permission bits. Windows has none to set: a file there takes its
    // access from its folder, so this does nothing.
    virtual int SetMode(int fd, unsigned mode);
    // Makes the new file `fd` in `folder` writable by everyone who may
    // write the folder, whatever the umask: where the folder is
    // group-writable, the file becomes group-readable and -writable and
    // takes the folder's group. Windows: a file takes its access from its
    // folder, so this does nothing.
    virtual int ShareWithFolder(int fd, const std::string& folder);
    // Makes the folder `path`, for its owner alone (mode 0700).
    virtual int MakeFolder(const std::string& path);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    // Moves `from` to `to`. With replace false it fails with EEXIST when
    // `to` exists, and never replaces it.
    virtual int Rename(const std::string& from, const std::string& to, bool replace);
    virtual int Unlink(const std::string& path);
    // Puts the entries of `folder` on disk. A file system that cannot sync
    // a folder counts as done.
    virtual int SyncFolder(const std::string& folder);
    // The random part of a temporary file's name: 16 hexadecimal digits.
    virtual std::string RandomNamePart();
    // What `path` is, without opening it. With followLinks false a
    // symbolic link is looked at itself (lstat), otherwise the file it
    // leads to. ENOENT when there is nothing.
    virtual int Status(const std::string& path, TFileStatus& status, bool followLinks);
    // The same for an open file.
    virtual int StatusOf(int fd, TFileStatus& status);
    // Opens the existing `path` for writing as it stands: never created,
    // never cut short. For a device or a pipe (which waits for a reader).
    virtual int OpenWrite(const std::string& path);
    // Gives the open file an owner and a group; -1 leaves one as it is.
    // Windows has no such owners: this does nothing there.
    virtual int SetOwner(int fd, long long owner, long long group);
};

// The system's own file operations.
TFileSystem& SystemFileSystem();

// The program's arguments, argv[1] on, as UTF-8: on Windows taken from the
// UTF-16 command line, since argv holds them in the ANSI code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);
// Makes a console show the UTF-8 the programs write (Windows); on other
// systems there is nothing to do.
void UseUtf8Console();
// The folder of the running program's file (UTF-8), for what is installed
// beside it; empty when the system cannot tell.
std::string ProgramFolder();

// Writes all of `data` to `fd`; 0, or the errno value of the failure
// (ENOSPC for a write that takes nothing).
int WriteAll(TFileSystem& fs, int fd, std::string_view data);

// AppendLocked's failures that are no system call's: negative, so that no
// errno value is taken for them.
constexpr int NotPlainFileError = -2;  // a pipe, a device or a socket
constexpr int ForeignFileError = -3;   // a file that does not begin with the head

// How long an append waits in all for a lock another process holds: a
// backup tool or a spreadsheet may hold one for as long as it likes.
constexpr long long LockWaitMilliseconds = 2000;

// Takes the lock of `fd` (Lock), trying again after growing pauses until
// clock.Milliseconds() reaches `deadline`, and once more then. Returns 0,
// EWOULDBLOCK when another process holds the lock all that while, or the
// errno value of another failure.
int LockWithin(TFileSystem& fs, IWaitClock& clock, int fd, long long deadline);

// Appends `record` to `fd`, whose lock the caller holds: in one write, put
// on disk before the lock goes, so that a reader on another computer sees
// whole records. An empty file gets `head` in front, in the same write. On
// a failure the file is cut back to its length before, so no part of the
// record stays. Returns 0 or the errno value of the failure.
int AppendHeld(TFileSystem& fs, int fd, std::string_view head, std::string_view record);

// Whether `start`, the first bytes of a file (as many as `head` has, or
// fewer when the file is shorter), is `head`: with the UTF-8 byte-order
// mark `head` may begin with, or without it, as an editor may have saved
// the file since.
bool BeginsWithHead(std::string_view start, std::string_view head);

// Appends `record` to the file at `path`, which any number of processes may
// be appending to at the same time: under the file's lock (AppendHeld), so
// that records never interleave. A missing file is made, shared with
// everyone who may write its folder (ShareWithFolder), and begins with
// `head`. The lock is waited for `waitMilliseconds` of `clock` at most. Nothing is
// written to a file that is not a plain one (NotPlainFileError), nor to one
// that holds something but does not begin with `accepted` (ForeignFileError;
// empty `accepted`: `head`): it is some other file (BeginsWithHead). A
// format that has grown gives as `accepted` the part its heads share.
// Returns 0, or the errno value of the failure (EWOULDBLOCK: the lock
// stayed held).
int AppendLocked(const std::string& path, std::string_view head, std::string_view record,
                 TFileSystem& fs = SystemFileSystem(), IWaitClock& clock = SystemWaitClock(),
                 long long waitMilliseconds = LockWaitMilliseconds, std::string_view accepted = {});

// Temporary names tried, one random part after another, before giving up.
constexpr int TempNameAttempts = 1000;

// One file written whole or not at all. Each step returns 0, or the errno
// value of its failure; after a failure only the destructor is left to run,
// and it removes the temporary file.
class TAtomicFile {
public:
    explicit TAtomicFile(TFileSystem& fs = SystemFileSystem()) : fs_(fs) {}
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // Creates the temporary file `folder`/prefix + random part + suffix. A
    // name that is taken (a file left by an interrupted write) is stepped
    // over and never reused; EEXIST after TempNameAttempts taken names.
    int Create(const std::string& folder, const std::string& prefix, const std::string& suffix);
    // Appends all of `data`.
    int Write(std::string_view data);
    int SetMode(unsigned mode);
    // Gives the file an owner and a group; -1 leaves one as it is.
    int SetOwner(long long owner, long long group);
    // Syncs and closes the temporary file.
    int Finish();
    // Renames the finished file to `target`, a path in the same folder, and
    // syncs the folder. EEXIST: `target` exists and replace is false; the
    // temporary file then stays for another target.
    int Commit(const std::string& target, bool replace);

    const std::string& TempPath() const { return temp_; }

private:
    TFileSystem& fs_;
    std::string folder_;
    std::string temp_;  // empty once renamed into place
    TFileHandle file_;
};

}  // namespace gmdss
