#include "OutputFile.h"

#include <cerrno>
#include <filesystem>

#include "Paths.h"

namespace gmdss {

namespace {

namespace stdfs = std::filesystem;

// Links followed before a chain counts as a loop, as the system counts.
constexpr int MaxLinks = 40;

std::string Canonical(const std::string& path) {
    std::error_code ec;
    const stdfs::path canonical = stdfs::weakly_canonical(PathFromUtf8(path), ec);
    return ec ? path : Utf8FromPath(canonical);
}

// Where the link at `path` leads, as a path of its own.
int LinkTarget(const std::string& path, std::string& target) {
    std::error_code ec;
    const stdfs::path link = PathFromUtf8(path);
    const stdfs::path to = stdfs::read_symlink(link, ec);
    if (ec) return ec.value();
    target = Utf8FromPath(to.is_absolute() ? to : link.parent_path() / to);
    return 0;
}

}  // namespace

int FindOutput(const std::string& path, TOutputPlace& place, TFileSystem& fs) {
    place = TOutputPlace();
    place.Path = path;
    TFileStatus status;
    if (fs.Status(path, status, false) != 0) return errno == ENOENT ? 0 : errno;  // ENOENT: a new name
    if (status.Type == TFileType::Link) {
        if (fs.Status(path, status, true) == 0) {
            // A plain file is replaced where it is; a device or a pipe is
            // opened through the link itself, since the system's own links
            // (/dev/stdout) may lead to what no other name reaches.
            if (status.Type == TFileType::Plain) {
                std::error_code ec;
                const stdfs::path target = stdfs::canonical(PathFromUtf8(path), ec);
                if (ec) return ec.value();
                place.Path = Utf8FromPath(target);
            }
        } else if (errno != ENOENT) {
            return errno;
        } else {
            // A link to nothing yet: the file is made where the links lead.
            std::string at = path;
            for (int hops = 0;; ++hops) {
                if (hops == MaxLinks) return ELOOP;
                if (const int err = LinkTarget(at, at)) return err;
                if (fs.Status(at, status, false) != 0) {
                    if (errno != ENOENT) return errno;
                    place.Path = at;
                    return 0;
                }
                if (status.Type != TFileType::Link) return FindOutput(at, place, fs);  // made meanwhile
            }
        }
    }
    if (status.Type == TFileType::Folder) return EISDIR;
    place.Exists = true;
    place.Status = status;
    return 0;
}

bool SameFile(const TFileStatus& a, const std::string& pathA, const TFileStatus& b, const std::string& pathB) {
    if (a.HasIdentity() && b.HasIdentity()) return a.Device == b.Device && a.Inode == b.Inode;
    return Canonical(pathA) == Canonical(pathB);
}

bool OutputWithin(const TOutputPlace& place, const std::string& input, std::vector<std::string>& inside,
                  TFileSystem& fs) {
    inside.clear();
    TFileStatus in;
    if (fs.Status(input, in, true) != 0) return false;
    if (place.Exists && SameFile(place.Status, place.Path, in, input)) return true;
    if (in.Type != TFileType::Folder) return false;
    // Up from the output's folder, each folder against the input by identity,
    // so that another name of the same folder (a link, a mount) is no way round.
    std::error_code ec;
    stdfs::path folder = stdfs::canonical(PathFromUtf8(FolderOf(place.Path)), ec);
    if (ec) return false;
    std::vector<std::string> names = {Utf8FromPath(PathFromUtf8(place.Path).filename())};
    for (;;) {
        const std::string shown = Utf8FromPath(folder);
        TFileStatus status;
        if (fs.Status(shown, status, true) == 0 && SameFile(status, shown, in, input)) {
            inside.assign(names.rbegin(), names.rend());
            return true;
        }
        const stdfs::path parent = folder.parent_path();
        if (parent == folder || parent.empty()) return false;
        names.push_back(Utf8FromPath(folder.filename()));
        folder = parent;
    }
}

int TOutputFile::Open(const TOutputPlace& place, const std::string& prefix, const std::string& suffix) {
    place_ = place;
    if (place.Direct()) {
        direct_ = TFileHandle(fs_, fs_.OpenWrite(place.Path));
        if (!direct_.IsOpen()) return errno;
        // A plain file put at the name since the look is not written over
        // in place: it would keep the rest of its old bytes.
        TFileStatus opened;
        if (fs_.StatusOf(direct_.Fd(), opened) != 0) return errno;
        return opened.Type == TFileType::Plain || opened.Type == TFileType::Folder ? EAGAIN : 0;
    }
    if (const int err = file_.Create(FolderOf(place.Path), prefix, suffix)) return err;
    if (!place.Exists) return 0;
    // The owner first: a new owner clears the set-user-ID bits, which the
    // mode then gives back. Another owner is root's to give; a group, the
    // owner's among his own; what the process may not give stays its own.
    if (place.Status.Owner >= 0 && file_.SetOwner(place.Status.Owner, place.Status.Group) != 0 &&
        place.Status.Group >= 0) {
        file_.SetOwner(-1, place.Status.Group);
    }
    return file_.SetMode(place.Status.Mode);
}

int TOutputFile::Write(std::string_view data) {
    return direct_.IsOpen() ? WriteAll(fs_, direct_.Fd(), data) : file_.Write(data);
}

int TOutputFile::Commit() {
    if (direct_.IsOpen()) return direct_.Close();
    if (const int err = file_.Finish()) return err;
    return file_.Commit(place_.Path, true);
}

int WriteOutput(const std::string& path, std::string_view bytes, const std::string& tempPrefix, TFileSystem& fs) {
    TOutputPlace place;
    if (const int err = FindOutput(path, place, fs)) return err;
    TOutputFile output(fs);
    int err = output.Open(place, tempPrefix, ".tmp");
    if (err == 0) err = output.Write(bytes);
    if (err == 0) err = output.Commit();
    return err;
}

}  // namespace gmdss
