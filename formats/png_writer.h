// Screenshots: an RGB565 frame written as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

#include "output_file.h"

// Opens the file as asked and writes it; false with the reason in *why when
// the file can't be opened or written.
bool WritePng(const std::string& path, Existing existing, const OpenChecks& checks, const uint16_t* pixels, int width,
              int height, std::string* why);
