// Screenshots: an RGB565 frame written as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

#include "output_file.h"

// False with the reason in *why, the file's name in it, when the file can't
// be written; with Existing::Refuse, when it is already there.
bool WritePng(const std::string& path, const uint16_t* pixels, int width, int height, Existing existing,
              std::string* why);
