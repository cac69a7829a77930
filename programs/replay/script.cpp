/*
 * Turns the lines of a replay script into frames of input. Next pulls lines from the open file,
 * splits them and hands the fields to ReadLine, adding the line's place to its complaint.
 * CheckThrough runs the same loop to the end and then rewinds, so the check and the replay apply
 * the same rules.
 */
#include "script.h"

#include <limits>

#include "fields.h"

namespace {

bool ReadLine(const std::vector<std::string>& fields, ScriptLine* line, std::string* why) {
    if (fields.size() != 5) {
        *why = "expected 5 fields '<ms> <dx> <dy> <buttons> <keys>', found " + std::to_string(fields.size());
        return false;
    }

    long long value = 0;
    if (!ParseInteger(fields[0], false, 10, 0, std::numeric_limits<uint32_t>::max(), &value)) {
        *why = "ms must be a whole number of 0 or more, not " + QuoteField(fields[0]);
        return false;
    }
    line->ms = uint32_t(value);
    return ReadMotion(fields[1], fields[2], &line->dx, &line->dy, why) && ReadButtons(fields[3], &line->buttons, why) &&
           ReadKeys(fields[4], &line->keys, why);
}

}  // namespace

bool ScriptReader::Open(const std::string& path, std::string* error) { return file_.Open(path, error); }

bool ScriptReader::Next(ScriptLine* line, std::string* error) {
    error->clear();
    bool terminated = false;
    for (;;) {
        TextLines::Got got = file_.Next(&text_, &terminated, error);
        if (got != TextLines::Got::Line) return false;
        SplitFields(text_, &fields_);
        // A blank or comment line takes no frame.
        if (fields_.empty()) continue;
        std::string why;
        if (ReadLine(fields_, line, &why)) return true;
        *error = file_.Report(file_.Number(), why);
        return false;
    }
}

bool ScriptReader::CheckThrough(std::string* error) {
    ScriptLine line;
    // Next returns false both at the end and on a bad line; only *error tells them apart.
    while (Next(&line, error)) {
    }
    file_.Rewind();
    return error->empty();
}
