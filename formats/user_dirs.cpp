#include "user_dirs.h"

namespace {

// The quoted value, its backslashes taken as escapes; false when it is not
// one quoted string, all of the line's rest.
bool Unquoted(const std::string& text, std::string* value) {
    if (text.size() < 2 || text.front() != '"') return false;
    value->clear();
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            value->push_back(text[++i]);
        } else if (c == '"') {
            return text.find_first_not_of(" \t\r", i + 1) == std::string::npos;
        } else {
            value->push_back(c);
        }
    }
    return false;
}

}  // namespace

std::string UserDirFromText(const std::string& text, const std::string& key, const std::string& home) {
    std::string found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (line.compare(first, key.size() + 1, key + "=") != 0) continue;
        std::string value;
        if (!Unquoted(line.substr(first + key.size() + 1), &value)) continue;
        const std::string homePrefix = "$HOME";
        if (value.compare(0, homePrefix.size(), homePrefix) == 0 &&
            (value.size() == homePrefix.size() || value[homePrefix.size()] == '/')) {
            if (home.empty()) continue;
            found = home + value.substr(homePrefix.size());
        } else if (!value.empty() && value[0] == '/') {
            found = value;
        }
        // A later line names it over an earlier one, as the shell that reads the file would take it.
    }
    return found;
}
