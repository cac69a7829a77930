// The fields that replay scripts and recordings share: whole numbers, mouse
// buttons and held keys, read with one-line complaints and written back in
// the same words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text_fields.h"

// The two mouse buttons the game looks at, as bits: 1 left, 2 right. The field
// is '-' or the letters L and R. Each reader is false on a field that does
// not read, with the complaint in *why.
constexpr unsigned kLeftButton = 1;
constexpr unsigned kRightButton = 2;
[[nodiscard]] bool ReadButtons(const std::string& field, unsigned* buttons, std::string* why);
std::string ButtonsField(unsigned buttons);

// The mouse's motion since the last read: dx and dy, each a signed 32-bit whole number.
[[nodiscard]] bool ReadMotion(const std::string& dxField, const std::string& dyField, int32_t* dx, int32_t* dy,
                              std::string* why);

// Held keys: '-' or a comma list of ESC, SPACE, 1 to 6 or a key code 0x00 to 0xFF.
[[nodiscard]] bool ReadKeys(const std::string& field, std::vector<int>* keys, std::string* why);
std::string KeysField(const std::vector<int>& keys);

// The fields of a line, split at blanks, with a trailing '#' comment left out;
// none for a blank line or a comment.
void SplitFields(const std::string& line, std::vector<std::string>* fields);
