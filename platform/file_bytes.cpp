#include "file_bytes.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor() {
        if (fd >= 0) close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

}  // namespace

bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes, std::string* why) {
    bytes->clear();
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd < 0) {
        *why = "the file can't be opened";
        return false;
    }
    struct stat info;
    if (fstat(file.fd, &info) != 0) {
        *why = "the file can't be read";
        return false;
    }
    // A FIFO or a device would block or never end.
    if (!S_ISREG(info.st_mode)) {
        *why = "it is not a regular file";
        return false;
    }
    if (uint64_t(info.st_size) > maxBytes) {
        *why = "the file is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    fcntl(file.fd, F_SETFL, fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    // Only the size fstat gave is read: a file that grows meanwhile is cut
    // there, and one that shrinks ends where it ends.
    bytes->resize(size_t(info.st_size));
    size_t filled = 0;
    while (filled < bytes->size()) {
        ssize_t got = read(file.fd, bytes->data() + filled, bytes->size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *why = "the file can't be read";
            return false;
        }
        if (got == 0) break;
        filled += size_t(got);
    }
    bytes->resize(filled);
    return true;
}
