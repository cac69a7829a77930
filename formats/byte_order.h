// Whole numbers stored in a file's bytes, in either byte order: the bitmaps'
// and the sounds' little-endian fields, the songs' big-endian ones, and the
// writers that make such files (the soundfont's cut, the tests' files).
// Reading assumes the caller checked that the bytes are there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline uint32_t ReadLittle16(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8;
}
inline uint32_t ReadLittle32(const std::vector<uint8_t>& bytes, size_t at) {
    return ReadLittle16(bytes, at) | ReadLittle16(bytes, at + 2) << 16;
}
inline uint32_t ReadBig16(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 8 | bytes[at + 1];
}
inline uint32_t ReadBig32(const std::vector<uint8_t>& bytes, size_t at) {
    return ReadBig16(bytes, at) << 16 | ReadBig16(bytes, at + 2);
}

// The low count bytes of value at bytes[at...], low byte first; they must be there.
inline void StoreLittle(std::vector<uint8_t>* bytes, size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) (*bytes)[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// The low count bytes of value appended, in either order.
inline void AppendLittle(std::vector<uint8_t>* bytes, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes->push_back(uint8_t(value >> (8 * i)));
}
inline void AppendBig(std::vector<uint8_t>* bytes, uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bytes->push_back(uint8_t(value >> (8 * i)));
}
