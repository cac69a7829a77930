#include "text_fields.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kQuotedBytes = 80;
// Long enough for any name a person types; a longer one keeps this much of each end.
constexpr size_t kShownNameBytes = 240;
constexpr size_t kShownNameEnd = 100;

// The length of the well-formed UTF-8 sequence at text[at], or 0 where there is none.
size_t Utf8Length(const std::string& text, size_t at) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    unsigned char second = static_cast<unsigned char>(text[at + 1]);
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

void AppendHex(std::string* shown, unsigned char byte) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    *shown += escaped;
}

// text[from, to) escaped, whole characters only: the end moves back to the
// start of a character it would cut.
std::string Escaped(const std::string& text, size_t from, size_t to) {
    std::string shown;
    size_t at = from;
    while (at < to) {
        unsigned char byte = static_cast<unsigned char>(text[at]);
        size_t length = byte < 0x80 ? 1 : Utf8Length(text, at);
        if (length > 1 && at + length > to) break;
        // U+0080 to U+009F are the C1 controls, which terminals obey as well.
        if (byte == 0) {
            shown += "\\0";
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendHex(&shown, byte);
        } else if (length == 0 || (byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0)) {
            for (size_t i = 0; i < (length == 0 ? 1 : length); ++i)
                AppendHex(&shown, static_cast<unsigned char>(text[at + i]));
        } else {
            shown.append(text, at, length);
        }
        at += length == 0 ? 1 : length;
    }
    return shown;
}

// Where a tail of at most count bytes begins, moved forward to a character's start.
size_t TailStart(const std::string& text, size_t count) {
    size_t at = text.size() - count;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

}  // namespace

std::string QuoteField(const std::string& field) {
    size_t shown = field.size() < kQuotedBytes ? field.size() : kQuotedBytes;
    return "'" + Escaped(field, 0, shown) + (field.size() > kQuotedBytes ? "..." : "") + "'";
}

std::string ShownName(const std::string& path) {
    if (path.size() <= kShownNameBytes) return Escaped(path, 0, path.size());
    size_t head = kShownNameBytes - kShownNameEnd;
    return Escaped(path, 0, head) + "..." + Escaped(path, TailStart(path, kShownNameEnd), path.size());
}

bool ParseInteger(const std::string& text, bool allowSign, int base, long long low, long long high, long long* value) {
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
