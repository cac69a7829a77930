// Text a person or a file gave, as a message shows it, and whole numbers read
// from it. Every message of the program quotes through here, so that a name or
// a field can neither drive the terminal nor flood it.
#pragma once

#include <string>

// A field in single quotes: at most 80 bytes of it, then "...", with a NUL
// byte as \0 and every other control byte (C1 controls and bytes that are not
// UTF-8 among them) as \xNN.
std::string QuoteField(const std::string& field);

// A file name as a message names it, escaped as a field is but without the
// quotes, so that "FILE:LINE: what" stays the form editors read; a name too
// long to read is shortened in its middle, keeping both ends.
std::string ShownName(const std::string& path);

// Decimal digits (base 10) or hex digits (base 16), with a sign only when
// allowed, within low..high. False for anything else.
bool ParseInteger(const std::string& text, bool allowSign, int base, long long low, long long high, long long* value);
