/*
 * Splits a file, or bytes already in memory, into lines. Next looks for a newline between at_ and
 * the end of the data and, for a file, has Fill read on until the line is whole, the file is
 * exhausted or the line proves too long. offset_ counts the bytes taken from the file while at_
 * and filled_ bound the unread part of the buffer, so Rewind has to reset them together.
 */
#include "text_lines.h"

#include <cstring>
#include <limits>

#include "text_fields.h"

namespace {

constexpr size_t kBufferBytes = 64 * 1024;

}  // namespace

bool TextLines::Open(const std::string& path, std::string* why) {
    name_ = ShownName(path);
    fromFile_ = true;
    // Streamed, so no size is too large to read.
    if (!file_.Open(path, std::numeric_limits<uint64_t>::max(), why)) {
        *why = name_ + ": " + *why;
        return false;
    }
    buffer_.resize(kBufferBytes);
    return true;
}

void TextLines::OpenBytes(std::string bytes, const std::string& name) {
    name_ = ShownName(name);
    fromFile_ = false;
    bytes_ = std::move(bytes);
}

void TextLines::Rewind() {
    offset_ = 0;
    at_ = filled_ = 0;
    exhausted_ = false;
    number_ = 0;
}

std::string TextLines::Report(uint64_t line, const std::string& what) const {
    return name_ + ":" + std::to_string(line) + ": " + what;
}

bool TextLines::Fill(std::string* why) {
    // What is left of the buffer moves to its start, and the rest is read after it.
    std::memmove(buffer_.data(), buffer_.data() + at_, filled_ - at_);
    filled_ -= at_;
    at_ = 0;
    size_t got = 0;
    if (!file_.ReadAt(offset_, reinterpret_cast<uint8_t*>(buffer_.data()) + filled_, buffer_.size() - filled_, &got,
                      why)) {
        *why = name_ + ": " + *why;
        return false;
    }
    offset_ += got;
    filled_ += got;
    // Next calls Fill with at most 4096 bytes unread in a buffer of 65536, so there is room to
    // read into and a count of zero is taken as the end of the file.
    if (got == 0) exhausted_ = true;
    return true;
}

TextLines::Got TextLines::Next(std::string* line, bool* terminated, std::string* why) {
    const char* data = fromFile_ ? buffer_.data() : bytes_.data();
    for (;;) {
        size_t end = fromFile_ ? filled_ : bytes_.size();
        if (at_ == end && (!fromFile_ || exhausted_)) return Got::End;
        const char* from = data + at_;
        const char* newline = static_cast<const char*>(std::memchr(from, '\n', end - at_));
        size_t length = newline != nullptr ? size_t(newline - from) : end - at_;
        bool whole = newline != nullptr || !fromFile_ || exhausted_;
        // Tested before more is read, so a file without newlines fails here instead of filling the
        // buffer.
        if (length > kLongestTextLine) {
            // A run of NUL bytes is what a file damaged on disk most often holds.
            bool nul = std::memchr(from, '\0', kLongestTextLine) != nullptr;
            *why = Report(number_ + 1, "the line is longer than " + std::to_string(kLongestTextLine) + " bytes" +
                                           (nul ? " and holds NUL bytes" : "") + ": this is not a line of such a file");
            return Got::Failed;
        }
        if (!whole) {
            if (!Fill(why)) return Got::Failed;
            continue;
        }
        ++number_;
        line->assign(from, length);
        *terminated = newline != nullptr;
        // Steps over the newline as well: "ab\ncd" gives "ab" and leaves at_ at 3, then "cd" with
        // at_ at 5 and *terminated false.
        at_ += newline != nullptr ? length + 1 : length;
        return Got::Line;
    }
}
