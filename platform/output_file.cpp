#include "output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

OutputFile OpenOutputFile(const std::string& path, Existing existing, std::string* why) {
    // O_EXCL refuses any existing name, a symbolic link included; O_NOFOLLOW
    // refuses a link in the final place. O_NONBLOCK makes a FIFO without a
    // reader fail at once instead of hanging the program.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    flags |= existing == Existing::Refuse ? O_EXCL : O_TRUNC;
    int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) {
        int error = errno;
        if (error == EEXIST)
            *why = "already exists";
        else if (error == ELOOP)
            *why = "is a symbolic link, which is never written through";
        else
            *why = std::string("can't be created: ") + strerror(error);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "w");
    if (file == nullptr) {
        *why = std::string("can't be written: ") + strerror(errno);
        close(fd);
        return nullptr;
    }
    return OutputFile(file);
}

bool CloseOutputFile(OutputFile file) {
    std::FILE* raw = file.release();
    bool written = std::ferror(raw) == 0;
    return std::fclose(raw) == 0 && written;
}
