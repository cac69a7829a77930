/*
 * Works out how long a MIDI file plays, in seconds, from its bytes alone. One pass over the tracks
 * gathers the tempo changes of all of them in a single map and finds the latest tick any track
 * reaches; a second step walks that map and turns ticks into time. Damaged data, or a time
 * division it doesn't handle, gives 0.
 */
#include "midi_duration.h"

#include <algorithm>
#include <map>

namespace {

constexpr uint32_t kDefaultTempo = 500000;  // microseconds a quarter note

// A cursor confined to one track's bytes. Once failed is set it stays set, so the caller can read
// several values and test it afterwards.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at;
    size_t end;
    bool failed = false;

    uint8_t Byte() {
        if (at >= end) {
            failed = true;
            return 0;
        }
        return bytes[at++];
    }
    // Seven bits a byte, high bit set while more follow: 0x81 0x48 gives 1 * 128 + 72 = 200. A
    // fourth byte that still asks for more is a failure.
    uint32_t Number() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b = Byte();
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80)) return value;
        }
        failed = true;
        return value;
    }
    void Skip(uint32_t count) {
        // Since at never passes end, the subtraction can't wrap, whereas at + count might on a
        // 32-bit build.
        if (count > end - at) failed = true;
        at = failed ? end : at + count;
    }
};

uint32_t ReadBigEndian(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + size_t(i)];
    return value;
}

}  // namespace

double MidiDurationSeconds(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 14 || ReadBigEndian(bytes, 0, 4) != 0x4D546864) return 0;  // "MThd"
    uint32_t headerLength = ReadBigEndian(bytes, 4, 4);
    uint32_t tracks = ReadBigEndian(bytes, 10, 2);
    uint32_t division = ReadBigEndian(bytes, 12, 2);
    // With the top bit set, the division counts ticks per SMPTE frame rather than per quarter
    // note, and the sums below don't apply.
    if (headerLength < 6 || division == 0 || (division & 0x8000)) return 0;

    std::map<uint64_t, uint32_t> tempos;  // tick -> tempo from there on
    uint64_t lastTick = 0;
    size_t at = 8 + size_t(headerLength);
    for (uint32_t track = 0; track < tracks; ++track) {
        // The size is tested first so that size - 8 can't wrap below zero.
        if (bytes.size() < 8 || at > bytes.size() - 8 || ReadBigEndian(bytes, at, 4) != 0x4D54726B) return 0;
        uint32_t length = ReadBigEndian(bytes, at + 4, 4);
        if (length > bytes.size() - at - 8) return 0;
        Reader reader{bytes, at + 8, at + 8 + length};
        uint64_t tick = 0;
        uint8_t runningStatus = 0;
        while (reader.at < reader.end && !reader.failed) {
            tick += reader.Number();
            uint8_t status = reader.Byte();
            if (status == 0xFF) {
                uint8_t type = reader.Byte();
                uint32_t size = reader.Number();
                if (type == 0x51 && size == 3 && reader.end - reader.at >= 3 && !reader.failed)
                    tempos[tick] = ReadBigEndian(bytes, reader.at, 3);
                reader.Skip(size);
                if (type == 0x2F) break;  // end of track
            } else if (status == 0xF0 || status == 0xF7) {
                reader.Skip(reader.Number());
            } else {
                // Data bytes without a status byte repeat the last one's kind.
                if (status & 0x80) {
                    runningStatus = status;
                } else {
                    if (runningStatus == 0) return 0;
                    // The byte just read was data, so it is given back and counted by the skip
                    // below.
                    --reader.at;
                }
                uint8_t kind = runningStatus & 0xF0;
                // Program change and channel pressure carry one data byte, other channel messages
                // two.
                reader.Skip(kind == 0xC0 || kind == 0xD0 ? 1 : 2);
            }
        }
        if (reader.failed) return 0;
        lastTick = std::max(lastTick, tick);
        at += 8 + size_t(length);
    }

    double seconds = 0;
    uint64_t tick = 0;
    uint32_t tempo = kDefaultTempo;
    // With division 480, the default tempo up to tick 960, then 1000000 up to a last tick of 1920,
    // the loop adds 960 * 500000 / 480 / 1e6 = 1 second and the return adds 2.
    for (const auto& [changeTick, newTempo] : tempos) {
        if (changeTick >= lastTick) break;
        seconds += double(changeTick - tick) * tempo / division / 1e6;
        tick = changeTick;
        tempo = newTempo;
    }
    return seconds + double(lastTick - tick) * tempo / division / 1e6;
}
