/*
 * Converts the text fields of scripts and recordings to values and back. SplitFields cuts a line
 * into fields, and the Read functions turn those into buttons, motion and key codes. ButtonsField
 * and KeysField write values from the same tables the readers search, so what they write can be
 * read again. A reader that fails may already have changed its output, so callers must use the
 * values only after true.
 */
#include "fields.h"

#include <dinput.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

namespace {

const struct {
    const char* name;
    int code;
} kNamedKeys[] = {{"ESC", DIK_ESCAPE}, {"SPACE", DIK_SPACE}, {"1", DIK_1}, {"2", DIK_2},
                  {"3", DIK_3},        {"4", DIK_4},         {"5", DIK_5}, {"6", DIK_6}};

const struct {
    char letter;
    unsigned bit;
} kButtonLetters[] = {{'L', kLeftButton}, {'R', kRightButton}};

// Names are tried first and match in upper case only. A bare digit is therefore a key's name, not
// its code: "1" gives DIK_1, while "0x01" gives code 1.
[[nodiscard]] bool ReadKey(const std::string& name, int* code, std::string* why) {
    for (const auto& key : kNamedKeys) {
        if (name == key.name) {
            *code = key.code;
            return true;
        }
    }
    long long hex = 0;
    // The size test refuses a bare "0x", which has no digits to parse.
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X') &&
        ParseInteger(name.substr(2), false, 16, 0, 0xFF, &hex)) {
        *code = int(hex);
        return true;
    }
    *why = "unknown key " + QuoteField(name) + " (ESC, SPACE, 1 to 6, or a key code from 0x00 to 0xFF)";
    return false;
}

}  // namespace

bool ReadButtons(const std::string& field, unsigned* buttons, std::string* why) {
    *buttons = 0;
    if (field == "-") return true;
    for (char letter : field) {
        // Zero marks a letter not in the table, so each table entry needs a nonzero bit.
        unsigned bit = 0;
        for (const auto& button : kButtonLetters)
            if (letter == button.letter) bit = button.bit;
        if (bit == 0) {
            *why = "buttons must be '-' or the letters L and R, not " + QuoteField(field);
            return false;
        }
        // Bits gathered so far reveal a repeat: "LR" gives 1 | 2 = 3, but the second L of "LL"
        // finds its bit set.
        if (*buttons & bit) {
            *why = "button " + std::string(1, letter) + " is given twice in " + QuoteField(field);
            return false;
        }
        *buttons |= bit;
    }
    return true;
}

bool ReadMotion(const std::string& dxField, const std::string& dyField, int32_t* dx, int32_t* dy, std::string* why) {
    const struct {
        const char* name;
        const std::string& field;
        int32_t* value;
    } axes[] = {{"dx", dxField, dx}, {"dy", dyField, dy}};
    // The axes are read in order, so a bad dy leaves dx already stored.
    for (const auto& axis : axes) {
        long long value = 0;
        if (!ParseInteger(axis.field, true, 10, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max(), &value)) {
            *why = std::string(axis.name) + " must be a signed 32-bit whole number, not " + QuoteField(axis.field);
            return false;
        }
        *axis.value = int32_t(value);
    }
    return true;
}

std::string ButtonsField(unsigned buttons) {
    std::string field;
    for (const auto& button : kButtonLetters)
        if (buttons & button.bit) field += button.letter;
    return field.empty() ? "-" : field;
}

bool ReadKeys(const std::string& field, std::vector<int>* keys, std::string* why) {
    keys->clear();
    if (field == "-") return true;
    std::string name;
    // The bound includes field.size() so that a trailing comma is caught: after "ESC," from is 4,
    // equal to the size, and the empty name there is refused. After plain "ESC" from is 4, past
    // the size of 3, and the loop ends.
    for (size_t from = 0; from <= field.size();) {
        size_t comma = std::min(field.find(',', from), field.size());
        name.assign(field, from, comma - from);
        if (name.empty()) {
            *why = "empty key name in " + QuoteField(field);
            return false;
        }
        int code = 0;
        if (!ReadKey(name, &code, why)) return false;
        keys->push_back(code);
        from = comma + 1;
    }
    return true;
}

std::string KeysField(const std::vector<int>& keys) {
    std::string field;
    for (int code : keys) {
        if (!field.empty()) field += ',';
        const char* name = nullptr;
        for (const auto& key : kNamedKeys)
            if (key.code == code) name = key.name;
        char hex[8];
        // The mask keeps the number to two digits, so "0x1E" and its terminator fit the buffer.
        std::snprintf(hex, sizeof hex, "0x%02X", unsigned(code) & 0xFFu);
        field += name != nullptr ? name : hex;
    }
    return field.empty() ? "-" : field;
}

void SplitFields(const std::string& line, std::vector<std::string>* fields) {
    fields->clear();
    // The blanks of the C locale, tested inline: a long recording is mostly blanks and digits.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // A '#' never appears inside a field, so everything from one on is a comment.
    size_t end = std::min(line.find('#'), line.size());
    size_t at = 0;
    for (;;) {
        while (at < end && blank(line[at])) ++at;
        // Reaching the end here covers trailing blanks, an empty line and a line that is all
        // comment, so no empty field is ever added.
        if (at == end) return;
        size_t from = at;
        while (at < end && !blank(line[at])) ++at;
        fields->emplace_back(line, from, at - from);
    }
}
