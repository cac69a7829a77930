#include "script.h"

#include <dinput.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace {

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

// The error text for a bad field, or empty when the field reads well.
std::string ReadButtons(const std::string& field, ScriptLine* line) {
    if (field == "-") return "";
    for (char letter : field) {
        bool* button = letter == 'L' ? &line->left : letter == 'R' ? &line->right : nullptr;
        if (button == nullptr) return "buttons must be '-' or the letters L and R, not '" + field + "'";
        if (*button) return "button " + std::string(1, letter) + " is given twice in '" + field + "'";
        *button = true;
    }
    return "";
}

std::string ReadKey(const std::string& name, int* code) {
    static const struct {
        const char* name;
        int code;
    } kNamedKeys[] = {{"ESC", DIK_ESCAPE}, {"SPACE", DIK_SPACE}, {"1", DIK_1}, {"2", DIK_2},
                      {"3", DIK_3},        {"4", DIK_4},         {"5", DIK_5}, {"6", DIK_6}};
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
    return "unknown key '" + name + "' (ESC, SPACE, 1 to 6, or a key code from 0x00 to 0xFF)";
}

std::string ReadKeys(const std::string& field, ScriptLine* line) {
    if (field == "-") return "";
    std::string name;
    std::istringstream names(field + ",");
    while (std::getline(names, name, ',')) {
        if (name.empty()) return "empty key name in '" + field + "'";
        int code = 0;
        std::string why = ReadKey(name, &code);
        if (!why.empty()) return why;
        line->keys.push_back(code);
    }
    return "";
}

std::string ReadLine(const std::string& text, ScriptLine* line) {
    std::istringstream in(text);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    if (fields.size() != 5)
        return "expected 5 fields '<ms> <dx> <dy> <buttons> <keys>', found " + std::to_string(fields.size());

    long long value = 0;
    if (!ParseInteger(fields[0], false, 10, 0, std::numeric_limits<uint32_t>::max(), &value))
        return "ms must be a whole number of 0 or more, not '" + fields[0] + "'";
    line->ms = uint32_t(value);
    const char* const axes[] = {"dx", "dy"};
    int32_t* const motion[] = {&line->dx, &line->dy};
    for (int axis = 0; axis < 2; ++axis) {
        const std::string& field = fields[size_t(axis) + 1];
        if (!ParseInteger(field, true, 10, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                          &value))
            return std::string(axes[axis]) + " must be a signed whole number, not '" + field + "'";
        *motion[axis] = int32_t(value);
    }
    std::string why = ReadButtons(fields[3], line);
    if (why.empty()) why = ReadKeys(fields[4], line);
    return why;
}

}  // namespace

bool ParseScript(std::istream& in, const std::string& name, std::vector<ScriptLine>* lines, std::string* error) {
    std::vector<ScriptLine> parsed;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos || text[first] == '#') continue;
        ScriptLine line;
        std::string why = ReadLine(text, &line);
        if (!why.empty()) {
            *error = name + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        parsed.push_back(std::move(line));
    }
    *lines = std::move(parsed);
    return true;
}
