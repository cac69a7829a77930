// Reading a whole data file into memory with a ceiling on its size. The
// size is taken from the open file itself before anything is read, so a huge
// or sparse file in a data directory costs nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False with the reason, in words that follow the file's name in a report.
bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes, std::string* why);
