// Reading a test's input files, small by their nature.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The whole file, or nothing when it can't be read.
std::vector<uint8_t> ReadTestFile(const std::string& path);
