// Reading a data file into memory with a ceiling on its size. The size is
// taken from the open file itself before anything is read, so a huge or
// sparse file in a data directory costs nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False with the reason, in words that follow the file's name in a report.
[[nodiscard]] bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes,
                                 std::string* why);

// The same file, open and checked as ReadWholeFile checks it, for a reader
// that takes it in pieces and so never holds all of it at once.
class DataFile {
public:
    DataFile() = default;
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    [[nodiscard]] bool Open(const std::string& path, uint64_t maxBytes, std::string* why);
    // The size fstat gave when the file was opened.
    uint64_t Size() const { return size_; }
    // Up to count bytes from offset; fewer only where the file ends.
    [[nodiscard]] bool ReadAt(uint64_t offset, uint8_t* into, size_t count, size_t* got, std::string* why);
    // Asks the system to read the whole file ahead, for a reader that must
    // not wait for the disk later.
    void ReadAhead() const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};
