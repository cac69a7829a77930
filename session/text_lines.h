// A text file of short lines (a replay script, a recording) read one line at
// a time through a small buffer, so that reading it costs the same few
// kilobytes whatever its size. The file gets every data file's checks (a
// regular file, never a FIFO or a device); a line longer than any such file
// holds, and a failed read, are reported where they happen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_bytes.h"

// No line of a script or a recording comes near this: 256 held keys fill 1 300 bytes.
constexpr size_t kLongestTextLine = 4096;

class TextLines {
public:
    // The text of a file, or of the bytes given, under the name reports give it.
    [[nodiscard]] bool Open(const std::string& path, std::string* why);
    void OpenBytes(std::string bytes, const std::string& name);

    // Back to the first line of the very file opened: a second reading reads
    // what the first one did, whatever has taken the file's name since.
    void Rewind();

    enum class Got { Line, End, Failed };
    // The next line without its newline; *terminated is false for a last line
    // the file ends in without one. On Failed, *why is the whole report.
    Got Next(std::string* line, bool* terminated, std::string* why);

    // The number of the line Next gave last, from 1.
    uint64_t Number() const { return number_; }
    const std::string& Name() const { return name_; }
    // "NAME:LINE: what", for a line's complaint.
    std::string Report(uint64_t line, const std::string& what) const;

private:
    [[nodiscard]] bool Fill(std::string* why);

    std::string name_;
    DataFile file_;
    bool fromFile_ = false;
    std::string bytes_;
    uint64_t offset_ = 0;  // of the buffer's end in the file
    std::vector<char> buffer_;
    size_t at_ = 0;
    size_t filled_ = 0;
    bool exhausted_ = false;
    uint64_t number_ = 0;
};
