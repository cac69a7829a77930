/*
 * Turns a script file into one ScriptLine for each line that has fields. ReadScriptFile fetches
 * and splits the text, and ReadLine checks the fields and returns an empty string when all is
 * well, or the reason when not. Results gather in a local vector that replaces the caller's only
 * once the end of the file is reached.
 */
#include "script.h"

#include <limits>

#include "fields.h"
#include "text_lines.h"

namespace {

// Each later field is read only while why is still empty, so the leftmost bad field is the one
// reported.
std::string ReadLine(const std::vector<std::string>& fields, ScriptLine* line) {
    if (fields.size() != 5)
        return "expected 5 fields '<ms> <dx> <dy> <buttons> <keys>', found " + std::to_string(fields.size());

    long long value = 0;
    if (!ParseInteger(fields[0], false, 10, 0, std::numeric_limits<uint32_t>::max(), &value))
        return "ms must be a whole number of 0 or more, not " + QuoteField(fields[0]);
    line->ms = uint32_t(value);
    std::string why = ReadMotion(fields[1], fields[2], &line->dx, &line->dy);
    if (why.empty()) why = ReadButtons(fields[3], &line->buttons);
    if (why.empty()) why = ReadKeys(fields[4], &line->keys);
    return why;
}

}  // namespace

bool ReadScriptFile(const std::string& path, std::vector<ScriptLine>* lines, std::string* error) {
    TextLines file;
    if (!file.Open(path, error)) return false;
    std::vector<ScriptLine> parsed;
    std::string text;
    std::vector<std::string> fields;
    bool terminated = false;
    for (;;) {
        TextLines::Got got = file.Next(&text, &terminated, error);
        if (got == TextLines::Got::Failed) return false;
        if (got == TextLines::Got::End) break;
        SplitFields(text, &fields);
        if (fields.empty()) continue;
        // Made afresh each time, so no keys carry over from the line before.
        ScriptLine line;
        std::string why = ReadLine(fields, &line);
        if (!why.empty()) {
            *error = file.Report(file.Number(), why);
            return false;
        }
        parsed.push_back(std::move(line));
    }
    *lines = std::move(parsed);
    return true;
}
