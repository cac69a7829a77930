#include "file_bytes.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a file that is not a regular one is refused, naming what it is.
std::string NotRegular(mode_t mode) {
    const char* kind = S_ISDIR(mode)                    ? "a directory, "
                       : S_ISFIFO(mode)                 ? "a FIFO, "
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device, "
                       : S_ISSOCK(mode)                 ? "a socket, "
                                                        : "";
    return std::string("it is ") + kind + "not a regular file";
}

}  // namespace

DataFile::~DataFile() {
    if (fd_ >= 0) close(fd_);
}

bool DataFile::Open(const std::string& path, uint64_t maxBytes, std::string* why) {
    // Opened again, it lets go of the file it had.
    if (fd_ >= 0) close(fd_);
    size_ = 0;
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        *why = std::string("the file can't be opened: ") + strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fd_, &info) != 0) {
        *why = std::string("the file can't be read: ") + strerror(errno);
        return false;
    }
    // A FIFO or a device would block or never end.
    if (!S_ISREG(info.st_mode)) {
        *why = NotRegular(info.st_mode);
        return false;
    }
    if (uint64_t(info.st_size) > maxBytes) {
        *why = "the file is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    size_ = uint64_t(info.st_size);
    return true;
}

bool DataFile::ReadAt(uint64_t offset, uint8_t* into, size_t count, size_t* got, std::string* why) {
    // Only the size fstat gave is read: a file that grows meanwhile is cut
    // there, and one that shrinks ends where it ends.
    if (offset >= size_)
        count = 0;
    else if (count > size_ - offset)
        count = size_t(size_ - offset);
    size_t filled = 0;
    while (filled < count) {
        ssize_t read = pread(fd_, into + filled, count - filled, off_t(offset + filled));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            *why = std::string("the file can't be read: ") + strerror(errno);
            return false;
        }
        if (read == 0) break;
        filled += size_t(read);
    }
    *got = filled;
    return true;
}

void DataFile::ReadAhead() const {
    if (fd_ >= 0) posix_fadvise(fd_, 0, 0, POSIX_FADV_WILLNEED);
}

bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes, std::string* why) {
    bytes->clear();
    DataFile file;
    if (!file.Open(path, maxBytes, why)) return false;
    bytes->resize(size_t(file.Size()));
    size_t got = 0;
    if (!file.ReadAt(0, bytes->data(), bytes->size(), &got, why)) {
        bytes->clear();
        return false;
    }
    bytes->resize(got);
    return true;
}
