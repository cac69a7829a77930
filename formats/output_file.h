// The files the programs write: a trace, a recording, a screenshot. A name is
// looked at before anything is opened, so that a program can refuse all of
// its outputs before it has touched any; and what is written is written with
// write(2), so that the program knows exactly what reached the file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a name stands for before anything is written: the file already there,
// or the place in its folder that a new file would take.
struct FilePlace {
    bool exists = false;
    // The null device, or /dev/full: a sink that never blocks and holds nothing to lose.
    bool sink = false;
    dev_t device = 0;  // of the file, or of its folder when it does not exist yet
    ino_t inode = 0;
    std::string leaf;  // the file's own name, as the path gives it

    // Whether two places are one file.
    bool SameFileAs(const FilePlace& other) const;
};

// The place an output would be written to. False with the reason, in words
// that follow the file's name in a report, when nothing may be written there:
// a symbolic link, a FIFO, a device or a folder, a folder that is missing, or
// a place in /proc or /sys, whose files are the kernel's and keep nothing.
[[nodiscard]] bool LookUpOutputPlace(const std::string& path, FilePlace* place, std::string* why);

// The file an input was read from.
[[nodiscard]] bool LookUpInputPlace(const std::string& path, FilePlace* place, std::string* why);

// A file-size limit (ulimit -f) kills a process at the write that crosses it,
// mid-line, unless SIGXFSZ is ignored: ignored, that write fails with EFBIG
// and the output stops there, cut back to its whole lines, as on a full disk.
// A program calls it once, before it opens any output.
void TakeFileSizeLimitAsWriteFailure();

enum class Existing {
    Replace,  // an existing regular file is emptied and written anew
    Refuse,   // the file must not exist yet
    Append,   // an existing regular file is written on after what it holds
};

// A file an output must not turn out to be, with the option that names it.
struct KnownFile {
    std::string option;  // as in "--script"
    FilePlace place;
};

// What an output must turn out to be once it is open, checked on the open
// file itself before anything in it is emptied: between a look at a name and
// its opening, another file may have taken that name (a hard link to an input,
// say).
struct OpenChecks {
    // What the look found in the name's place; an existing file found there
    // must be the very file opened.
    const FilePlace* seen = nullptr;
    // Files the output may never be: the session's inputs and other outputs.
    std::vector<KnownFile> others;
};

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Not open with the reason, in words that follow the file's name in a report.
    static OutputFile Open(const std::string& path, Existing existing, std::string* why);
    static OutputFile Open(const std::string& path, Existing existing, const OpenChecks& checks, std::string* why);

    explicit operator bool() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Appends one piece, a whole line for a text file: all of it reaches the
    // file or none of it stays. At the first failed or short write the file is
    // cut back to its last whole piece and takes nothing more, ever: that
    // Write and every later one return false.
    bool Write(std::string_view bytes);
    bool Stopped() const { return !failure_.empty(); }
    // Why the file stopped taking writes.
    const std::string& Failure() const { return failure_; }
    // How many bytes the file holds.
    uint64_t Size() const { return size_; }
    // The open file's own place, for the checks of an output opened after it.
    FilePlace Place() const { return place_; }

    // Waits until what was written is on the disk; false, with Failure() saying why, when it can't be.
    bool Sync();

    // Closes it; false, with Failure() saying why, when a write or the close failed.
    bool Close();

private:
    OutputFile(int fd, std::string path, bool sink) : fd_(fd), sink_(sink), path_(std::move(path)) {}
    // cutShort: part of the piece reached the file and is taken away again.
    void Stop(const std::string& why, bool cutShort);

    int fd_ = -1;
    bool sink_ = false;
    std::string path_;
    uint64_t size_ = 0;
    FilePlace place_;
    std::string failure_;
};

// Puts bytes in place of the file at path at once: they are written to a new
// file beside it, flushed to the disk and renamed over it, so that a crash or a
// full disk leaves the old file or the new one, never a part of either. The new
// file keeps the old one's permissions. A symbolic link is followed to the file
// it names, so that a link to a file kept elsewhere stays one. False with the
// reason, in words that follow the file's name in a report; the file is then
// as it was.
[[nodiscard]] bool ReplaceWholeFile(const std::string& path, std::string_view bytes, std::string* why);

// Makes the folder, and those above it that are missing, with mode (as the
// umask leaves it). False with the reason, which names the folder that could
// not be made.
[[nodiscard]] bool MakeFolders(const std::string& folder, mode_t mode, std::string* why);
