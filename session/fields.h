// The fields that replay scripts and recordings share: whole numbers, mouse
// buttons and held keys, read with one-line complaints and written back in
// the same words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A field as a complaint quotes it: in single quotes, at most 80 bytes of it,
// a NUL byte as \0 and other control bytes as \xNN.
std::string QuoteField(const std::string& field);

// Decimal digits (base 10) or hex digits (base 16), with a sign only when
// allowed, within low..high. False for anything else.
bool ParseInteger(const std::string& text, bool allowSign, int base, long long low, long long high,
                  long long* value);

// The two mouse buttons the game looks at, as bits: 1 left, 2 right. The field
// is '-' or the letters L and R. Each returns the complaint, or empty when the
// field reads well.
constexpr unsigned kLeftButton = 1;
constexpr unsigned kRightButton = 2;
std::string ReadButtons(const std::string& field, unsigned* buttons);
std::string ButtonsField(unsigned buttons);

// Held keys: '-' or a comma list of ESC, SPACE, 1 to 6 or a key code 0x00 to 0xFF.
std::string ReadKeys(const std::string& field, std::vector<int>* keys);
std::string KeysField(const std::vector<int>& keys);

// The fields of a line, split at blanks, with a trailing '#' comment left out.
std::vector<std::string> SplitFields(const std::string& line);
