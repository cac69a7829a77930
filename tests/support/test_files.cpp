#include "test_files.h"

#include <unistd.h>

#include "file_bytes.h"

std::vector<uint8_t> ReadTestFile(const std::string& path) {
    constexpr uint64_t kLargestTestFile = 64ull * 1024 * 1024;
    std::vector<uint8_t> bytes;
    std::string why;
    // A file the test meant to read and could not is the test's own failure, not an empty file.
    if (!ReadWholeFile(path, kLargestTestFile, &bytes, &why)) ADD_FAILURE() << path << ": " << why;
    return bytes;
}

void TestFolderFixture::SetUp() {
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("orvane-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run can leave this folder behind, and process ids get reused.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
}

void TestFolderFixture::TearDown() { std::filesystem::remove_all(dir_); }
