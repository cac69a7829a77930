/*
 * Opens outputs, checks them before emptying them, and stops an output at its first failed write.
 * LookUpOutputPlace and LookUpInputPlace judge a file by its path; OutputFile::Open then checks
 * the open descriptor, and truncates only after the last check. Files are told apart by device and
 * inode number. A failure_ that is not empty marks a stopped file, and size_ is the end of the
 * last whole piece, to which Stop cuts back. ReplaceWholeFile uses both the look-up and the class,
 * in the order write, sync, close, rename.
 */
#include "output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "file_path.h"
#include "text_fields.h"

namespace {

constexpr const char* kOnlyRegular = "only a regular file or /dev/null is written to";
constexpr const char* kSymbolicLink = "already exists as a symbolic link, which is never written through";

// The null device and the full one (which fails every write, as a full disk
// does): character devices of the kernel's memory driver that never block.
bool IsSink(const struct stat& info) {
    return S_ISCHR(info.st_mode) && major(info.st_rdev) == 1 && (minor(info.st_rdev) == 3 || minor(info.st_rdev) == 7);
}

// Why nothing may be written to a file of this kind; empty for one that may be.
std::string RefusedKind(const struct stat& info) {
    if (S_ISREG(info.st_mode) || IsSink(info)) return "";
    if (S_ISLNK(info.st_mode)) return kSymbolicLink;
    if (S_ISDIR(info.st_mode)) return "is a folder";
    if (S_ISFIFO(info.st_mode))
        return std::string("is a FIFO, whose reader could stop the game by not reading; ") + kOnlyRegular;
    if (S_ISSOCK(info.st_mode)) return std::string("is a socket; ") + kOnlyRegular;
    return std::string("is a device; ") + kOnlyRegular;
}

// /proc and /sys look like regular files but are the kernel's: what is written
// there is taken as a command or dropped, never kept.
// Their file system numbers, as Linux gives them (the browser build's C library has no <linux/magic.h>).
constexpr unsigned long kProcFiles = 0x9fa0;
constexpr unsigned long kSysFiles = 0x62656572;
bool OnKernelFiles(const struct statfs& info) {
    return static_cast<unsigned long>(info.f_type) == kProcFiles ||
           static_cast<unsigned long>(info.f_type) == kSysFiles;
}
constexpr const char* kKernelFiles =
    "is in /proc or /sys, whose files are the kernel's own and keep nothing written to them";

// What both look-ups keep of a file that is there.
void TakeFile(const struct stat& info, FilePlace* place) {
    place->exists = true;
    place->sink = IsSink(info);
    place->device = info.st_dev;
    place->inode = info.st_ino;
}

}  // namespace

bool FilePlace::SameFileAs(const FilePlace& other) const {
    // Sinks keep nothing, so any number of outputs may share one.
    if (sink || other.sink || exists != other.exists) return false;
    // For two missing files, device and inode are those of the folder, so the leaf must match too:
    // "out/a" and "out/b" share a folder but differ, while "out/a" and "./out/a" are one. For
    // existing files the leaf is ignored, so two hard links to one file count as the same.
    return device == other.device && inode == other.inode && (exists || leaf == other.leaf);
}

bool LookUpOutputPlace(const std::string& path, FilePlace* place, std::string* why) {
    *place = FilePlace();
    place->leaf = PathLeaf(path);
    struct stat info;
    // lstat shows a symbolic link itself, not its target, so RefusedKind can refuse it. Only a
    // missing name goes on to the folder check below.
    if (lstat(path.c_str(), &info) == 0) {
        *why = RefusedKind(info);
        if (!why->empty()) return false;
        TakeFile(info, place);
        struct statfs kind;
        if (!place->sink && statfs(path.c_str(), &kind) == 0 && OnKernelFiles(kind)) {
            *why = kKernelFiles;
            return false;
        }
        return true;
    }
    if (errno != ENOENT) {
        *why = std::string("can't be looked at: ") + strerror(errno);
        return false;
    }
    std::string folder = PathFolder(path);
    if (place->leaf.empty() || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *why = "can't be created: its folder " + ShownName(folder) + " is missing";
        return false;
    }
    struct statfs kind;
    if (statfs(folder.c_str(), &kind) == 0 && OnKernelFiles(kind)) {
        *why = kKernelFiles;
        return false;
    }
    // info was overwritten by the stat of the folder, whose identity stands in for the file's
    // until that exists.
    place->device = info.st_dev;
    place->inode = info.st_ino;
    return true;
}

bool LookUpInputPlace(const std::string& path, FilePlace* place, std::string* why) {
    *place = FilePlace();
    place->leaf = PathLeaf(path);
    struct stat info;
    // stat, unlike the lstat for outputs, follows a link to the file behind it, so an output
    // naming that file directly is still recognised by SameFileAs.
    if (stat(path.c_str(), &info) != 0) {
        *why = std::string("can't be looked at: ") + strerror(errno);
        return false;
    }
    TakeFile(info, place);
    return true;
}

void TakeFileSizeLimitAsWriteFailure() { signal(SIGXFSZ, SIG_IGN); }

OutputFile::~OutputFile() {
    if (fd_ >= 0) close(fd_);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      sink_(other.sink_),
      path_(std::move(other.path_)),
      size_(other.size_),
      place_(std::move(other.place_)),
      failure_(std::move(other.failure_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        sink_ = other.sink_;
        path_ = std::move(other.path_);
        size_ = other.size_;
        place_ = std::move(other.place_);
        failure_ = std::move(other.failure_);
    }
    return *this;
}

OutputFile OutputFile::Open(const std::string& path, Existing existing, std::string* why) {
    return Open(path, existing, OpenChecks(), why);
}

OutputFile OutputFile::Open(const std::string& path, Existing existing, const OpenChecks& checks, std::string* why) {
    // O_EXCL refuses any existing name, a symbolic link included; O_NOFOLLOW
    // refuses a link in the final place; O_NONBLOCK makes a FIFO without a
    // reader fail at once rather than hang. Nothing is emptied before the
    // file is known to be one that may be written.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    if (existing == Existing::Refuse) flags |= O_EXCL;
    if (existing == Existing::Append) flags |= O_APPEND;
    int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) {
        // Saved at once, because building the strings below could change errno.
        int error = errno;
        if (error == EEXIST)
            *why = "already exists";
        else if (error == ELOOP)
            *why = kSymbolicLink;
        else if (error == ENXIO)
            *why = std::string("is a FIFO (or a device) with nothing at its other end; ") + kOnlyRegular;
        else if (error == EISDIR)
            *why = "is a folder";
        else
            *why = std::string("can't be created: ") + strerror(error);
        return OutputFile();
    }
    // From here the object owns fd, so the early returns below close it through its destructor.
    OutputFile file(fd, path, false);
    struct stat info;
    if (fstat(fd, &info) != 0) {
        *why = std::string("can't be looked at: ") + strerror(errno);
        return OutputFile();
    }
    *why = RefusedKind(info);
    if (!why->empty()) return OutputFile();
    file.sink_ = IsSink(info);
    TakeFile(info, &file.place_);
    file.place_.leaf = PathLeaf(path);
    struct statfs kind;
    if (!file.sink_ && fstatfs(fd, &kind) == 0 && OnKernelFiles(kind)) {
        *why = kKernelFiles;
        return OutputFile();
    }
    for (const KnownFile& other : checks.others) {
        if (file.place_.SameFileAs(other.place)) {
            *why = "turned out to be the file given to " + other.option +
                   " (another name for it took this one's place); it is left as it is";
            return OutputFile();
        }
    }
    const FilePlace* seen = checks.seen;
    // A place seen as missing holds its folder's inode, not a file's, so the two are compared only
    // if the file existed.
    if (seen != nullptr && seen->exists && !seen->sink && (seen->device != info.st_dev || seen->inode != info.st_ino)) {
        *why = "is another file than the one looked at a moment before (its name was taken over); it is left as it is";
        return OutputFile();
    }
    // Appending starts the count at the bytes already there, because Stop truncates to size_: if a
    // file of 100 bytes takes 20 of a 50-byte piece and then fails, it is cut from 120 back to
    // 100.
    if (existing == Existing::Append)
        file.size_ = uint64_t(info.st_size);
    else if (!file.sink_ && ftruncate(fd, 0) != 0) {
        *why = std::string("can't be emptied: ") + strerror(errno);
        return OutputFile();
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

bool OutputFile::Write(std::string_view bytes) {
    if (fd_ < 0 || Stopped()) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(fd_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            Stop(wrote < 0 ? strerror(errno) : "the file took no more bytes", done > 0);
            return false;
        }
        done += size_t(wrote);
    }
    // Counted once the whole piece is in, so size_ never points into the middle of one.
    size_ += done;
    return true;
}

void OutputFile::Stop(const std::string& why, bool cutShort) {
    failure_ = why;
    // A piece cut short would join the next reader's line to nothing: the file
    // ends at the last piece that reached it whole.
    if (cutShort && !sink_ && ftruncate(fd_, off_t(size_)) != 0)
        failure_ += "; a part of its last line is left at its end";
}

bool OutputFile::Sync() {
    if (fd_ < 0 || Stopped()) return false;
    // A sink has nothing to flush, and fsync can fail on a device that does not support it.
    if (!sink_ && fsync(fd_) != 0) Stop(strerror(errno), false);
    return !Stopped();
}

bool OutputFile::Close() {
    if (fd_ >= 0) {
        int closed = close(fd_);
        if (closed != 0 && !Stopped()) failure_ = strerror(errno);
        // Cleared even after a failed close, so neither the destructor nor a second Close closes
        // that number again, which might belong to another file by then.
        fd_ = -1;
    }
    return !Stopped();
}

bool ReplaceWholeFile(const std::string& path, std::string_view bytes, std::string* why) {
    std::string target = path;
    struct stat info;
    // The link is resolved first, because rename would otherwise replace the link itself, and the
    // temporary file must lie in the target's folder.
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), &std::free);
        if (!resolved) {
            *why = std::string("is a symbolic link that leads nowhere: ") + strerror(errno);
            return false;
        }
        target = resolved.get();
    }
    FilePlace place;
    if (!LookUpOutputPlace(target, &place, why)) return false;
    // A device can't be renamed over; and a file that sinks every byte keeps none.
    if (place.sink) {
        *why = "is a device, not a file to keep";
        return false;
    }
    mode_t mode = 0644;
    if (place.exists && stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;
    // Staying in one folder keeps both names on one file system, which rename requires: for
    // "conf/a.txt" and process 812 the new file is "conf/.a.txt.new-812".
    std::string temporary = JoinPath(PathFolder(target), "." + place.leaf + ".new-" + std::to_string(getpid()));
    OutputFile file = OutputFile::Open(temporary, Existing::Refuse, why);
    if (!file) {
        *why = "can't be written beside: " + *why;
        return false;
    }
    // Synced before the rename, so the name can't come to point at contents the disk lacks.
    bool written = file.Write(bytes) && file.Sync();
    // Close stands on the left so that it runs even after a failed write.
    written = file.Close() && written;
    // chmod comes before the rename, so the new file never appears under the final name with other
    // permissions; it is needed because the umask cuts the mode given to open.
    if (written && chmod(temporary.c_str(), mode) == 0 && rename(temporary.c_str(), target.c_str()) == 0) return true;
    *why = std::string("can't be written: ") + (file.Stopped() ? file.Failure() : std::string(strerror(errno)));
    unlink(temporary.c_str());
    return false;
}

bool MakeFolders(const std::string& folder, mode_t mode, std::string* why) {
    // The search starts at 1 so that a leading '/' gives no empty part. "a/b/c" makes "a", "a/b"
    // and then "a/b/c": when no slash is left, substr with npos takes the whole path.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
            *why = ShownName(part) + " can't be made: " + strerror(errno);
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}
