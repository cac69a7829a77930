/*
 * Reads a sound file into memory and walks its chunks to see that their declared lengths fit in
 * the bytes present. Both public checks go through CheckFile, which reads the file and passes it
 * to the walk for its format; the first step to fail leaves its reason in why. Sample data and
 * MIDI events are not examined.
 */
#include "sound_files.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "file_bytes.h"

namespace {

// Sound files are small; anything larger is not one of the game's.
constexpr uint64_t kMaxSoundFileBytes = 64ll * 1024 * 1024;

uint32_t ReadLittle32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint32_t ReadBig32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}
bool TagAt(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return at + 4 <= b.size() && std::equal(tag, tag + 4, b.begin() + long(at));
}

// The format chunk has to come before the data chunk; other chunks are stepped over.
bool LooksLikeWave(const std::vector<uint8_t>& b, std::string* why) {
    if (!TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE")) {
        *why = "not a RIFF/WAVE file";
        return false;
    }
    bool format = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        // Summed in 64 bits, so a length near 4 GiB can't wrap round and seem to fit.
        uint64_t end = at + 8 + uint64_t(ReadLittle32(b, at + 4));
        if (end > b.size()) break;
        if (TagAt(b, at, "fmt ")) format = true;
        if (TagAt(b, at, "data")) {
            if (format) return true;
            break;
        }
        // Chunks start at even offsets: one at 12 with 5 bytes of content ends at 25, and the next
        // begins at 26.
        at = size_t(end + (end & 1));
    }
    *why = "the WAVE file's format or data chunk is missing or cut short";
    return false;
}

bool LooksLikeMidi(const std::vector<uint8_t>& b, std::string* why) {
    if (!TagAt(b, 0, "MThd") || b.size() < 14 || ReadBig32(b, 4) < 6) {
        *why = "not a MIDI file";
        return false;
    }
    unsigned tracks = unsigned(b[10]) << 8 | b[11];
    // The first track follows the header's declared length, 14 for the usual 6.
    uint64_t at = 8 + uint64_t(ReadBig32(b, 4));
    for (unsigned i = 0; i < tracks; ++i) {
        if (!TagAt(b, size_t(at), "MTrk") || at + 8 > b.size()) break;
        at += 8 + uint64_t(ReadBig32(b, size_t(at) + 4));
        if (at > b.size()) break;
        // Success comes only with the last declared track, so a header that declares none is
        // refused.
        if (i + 1 == tracks) return true;
    }
    *why = "the MIDI file's tracks are missing or cut short";
    return false;
}

using FileCheck = bool (*)(const std::vector<uint8_t>&, std::string*);

bool CheckFile(const std::string& path, FileCheck check, std::string* why) {
    std::vector<uint8_t> bytes;
    return ReadSoundFile(path, &bytes, why) && check(bytes, why);
}

}  // namespace

bool ReadSoundFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* why) {
    return ReadWholeFile(path, kMaxSoundFileBytes, bytes, why);
}

bool CheckWaveFile(const std::string& path, std::string* why) { return CheckFile(path, LooksLikeWave, why); }

bool CheckMidiFile(const std::string& path, std::string* why) { return CheckFile(path, LooksLikeMidi, why); }
