#include "script.h"

#include <limits>

#include "fields.h"

namespace {

std::string ReadLine(const std::vector<std::string>& fields, ScriptLine* line) {
    if (fields.size() != 5)
        return "expected 5 fields '<ms> <dx> <dy> <buttons> <keys>', found " + std::to_string(fields.size());

    long long value = 0;
    if (!ParseInteger(fields[0], false, 10, 0, std::numeric_limits<uint32_t>::max(), &value))
        return "ms must be a whole number of 0 or more, not " + QuoteField(fields[0]);
    line->ms = uint32_t(value);
    const char* const axes[] = {"dx", "dy"};
    int32_t* const motion[] = {&line->dx, &line->dy};
    for (int axis = 0; axis < 2; ++axis) {
        const std::string& field = fields[size_t(axis) + 1];
        if (!ParseInteger(field, true, 10, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                          &value))
            return std::string(axes[axis]) + " must be a signed whole number, not " + QuoteField(field);
        *motion[axis] = int32_t(value);
    }
    std::string why = ReadButtons(fields[3], &line->buttons);
    if (why.empty()) why = ReadKeys(fields[4], &line->keys);
    return why;
}

}  // namespace

bool ParseScript(std::istream& in, const std::string& name, std::vector<ScriptLine>* lines, std::string* error) {
    std::vector<ScriptLine> parsed;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        std::vector<std::string> fields = SplitFields(text);
        if (fields.empty()) continue;
        ScriptLine line;
        std::string why = ReadLine(fields, &line);
        if (!why.empty()) {
            *error = name + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        parsed.push_back(std::move(line));
    }
    *lines = std::move(parsed);
    return true;
}
