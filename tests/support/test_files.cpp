#include "test_files.h"

#include "file_bytes.h"

std::vector<uint8_t> ReadTestFile(const std::string& path) {
    constexpr uint64_t kLargestTestFile = 64ull * 1024 * 1024;
    std::vector<uint8_t> bytes;
    std::string why;
    ReadWholeFile(path, kLargestTestFile, &bytes, &why);
    return bytes;
}
