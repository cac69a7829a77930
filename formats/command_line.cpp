/*
 * Fills lines greedily up to 79 columns; a word too long for that stands on a line of its own,
 * uncut.
 */
#include "command_line.h"

std::string WrappedWords(const std::string& opening, const std::string& words, size_t column) {
    constexpr size_t kWidth = 79;
    const std::string indent(column, ' ');
    std::string text;
    std::string line = opening;
    // An opening of exactly column characters also gets its own line, since no blank would
    // separate it from the words: in UsageRow, a name of 30 does.
    if (line.size() >= column) {
        text = line + "\n";
        line = indent;
    } else {
        line.resize(column, ' ');
    }
    bool empty = true;
    size_t at = 0;
    while (at < words.size()) {
        size_t end = words.find(' ', at);
        if (end == std::string::npos) end = words.size();
        std::string word = words.substr(at, end - at);
        at = end + 1;
        if (!empty && line.size() + 1 + word.size() > kWidth) {
            text += line + "\n";
            line = indent;
            empty = true;
        }
        line += (empty ? "" : " ") + word;
        empty = false;
    }
    return text + line + "\n";
}

std::string UsageRow(const std::string& name, const std::string& words) { return WrappedWords("  " + name, words, 32); }
