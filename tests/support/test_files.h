// Reading a test's input files, small by their nature, and the folder a test
// writes its own files in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The whole file, or nothing when it can't be read.
std::vector<uint8_t> ReadTestFile(const std::string& path);

// A fixture whose test gets an empty folder of its own, dir_, made before it
// runs and removed after. It is named for the test and this process, so that
// two runs of the suite at once (a build and a sanitized build) never share one.
class TestFolderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path dir_;
};
