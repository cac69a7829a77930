// Screenshots: an RGB565 frame written as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

// False with the reason in *why when the file can't be written.
bool WritePng(const std::string& path, const uint16_t* pixels, int width, int height, std::string* why);
