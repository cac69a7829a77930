#include "fields.h"

#include <dinput.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr size_t kQuotedBytes = 80;

const struct {
    const char* name;
    int code;
} kNamedKeys[] = {{"ESC", DIK_ESCAPE}, {"SPACE", DIK_SPACE}, {"1", DIK_1}, {"2", DIK_2},
                  {"3", DIK_3},        {"4", DIK_4},         {"5", DIK_5}, {"6", DIK_6}};

const struct {
    char letter;
    unsigned bit;
} kButtonLetters[] = {{'L', kLeftButton}, {'R', kRightButton}};

std::string ReadKey(const std::string& name, int* code) {
    for (const auto& key : kNamedKeys) {
        if (name == key.name) {
            *code = key.code;
            return "";
        }
    }
    long long hex = 0;
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X') &&
        ParseInteger(name.substr(2), false, 16, 0, 0xFF, &hex)) {
        *code = int(hex);
        return "";
    }
    return "unknown key " + QuoteField(name) + " (ESC, SPACE, 1 to 6, or a key code from 0x00 to 0xFF)";
}

}  // namespace

std::string QuoteField(const std::string& field) {
    std::string quoted = "'";
    for (size_t i = 0; i < field.size() && i < kQuotedBytes; ++i) {
        unsigned char byte = static_cast<unsigned char>(field[i]);
        if (byte == 0) {
            quoted += "\\0";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            quoted += escaped;
        } else {
            quoted += char(byte);
        }
    }
    if (field.size() > kQuotedBytes) quoted += "...";
    return quoted + "'";
}

bool ParseInteger(const std::string& text, bool allowSign, int base, long long low, long long high,
                  long long* value) {
    if (text.empty()) return false;
    size_t digitsFrom = (allowSign && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (digitsFrom == text.size()) return false;
    for (size_t i = digitsFrom; i < text.size(); ++i) {
        bool digit = base == 16 ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                : std::isdigit(static_cast<unsigned char>(text[i]));
        if (!digit) return false;
    }
    errno = 0;
    long long parsed = std::strtoll(text.c_str(), nullptr, base);
    if (errno == ERANGE || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

std::string ReadButtons(const std::string& field, unsigned* buttons) {
    *buttons = 0;
    if (field == "-") return "";
    for (char letter : field) {
        unsigned bit = 0;
        for (const auto& button : kButtonLetters)
            if (letter == button.letter) bit = button.bit;
        if (bit == 0) return "buttons must be '-' or the letters L and R, not " + QuoteField(field);
        if (*buttons & bit) return "button " + std::string(1, letter) + " is given twice in " + QuoteField(field);
        *buttons |= bit;
    }
    return "";
}

std::string ButtonsField(unsigned buttons) {
    std::string field;
    for (const auto& button : kButtonLetters)
        if (buttons & button.bit) field += button.letter;
    return field.empty() ? "-" : field;
}

std::string ReadKeys(const std::string& field, std::vector<int>* keys) {
    keys->clear();
    if (field == "-") return "";
    std::string name;
    std::istringstream names(field + ",");
    while (std::getline(names, name, ',')) {
        if (name.empty()) return "empty key name in " + QuoteField(field);
        int code = 0;
        std::string why = ReadKey(name, &code);
        if (!why.empty()) return why;
        keys->push_back(code);
    }
    return "";
}

std::string KeysField(const std::vector<int>& keys) {
    std::string field;
    for (int code : keys) {
        if (!field.empty()) field += ',';
        const char* name = nullptr;
        for (const auto& key : kNamedKeys)
            if (key.code == code) name = key.name;
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", unsigned(code) & 0xFFu);
        field += name != nullptr ? name : hex;
    }
    return field.empty() ? "-" : field;
}

std::vector<std::string> SplitFields(const std::string& line) {
    // A '#' never appears inside a field, so everything from one on is a comment.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}
