/*
 * Builds a Standard MIDI File in memory and writes it in one go. Callers add events at absolute
 * ticks in whatever order suits them; Serialize sorts a copy, turns the ticks into the gaps the
 * format stores and wraps them in a track chunk. Names, tempo, meter, key, programs and
 * controllers all land on tick 0, ahead of the notes.
 */
#include "midi.h"

#include <algorithm>
#include <fstream>

namespace {

void PutBe(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// Seven bits per byte, highest group first, with the top bit set on all but the last: 480 becomes
// 0x83 0x60. The do-while makes zero come out as one byte.
void PutVarLen(std::vector<unsigned char>& out, std::uint32_t value) {
    unsigned char groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count-- > 0) out.push_back(static_cast<unsigned char>(groups[count] | (count > 0 ? 0x80 : 0)));
}

unsigned char Byte(int value) { return static_cast<unsigned char>(value & 0xFF); }

}  // namespace

MidiTrack::MidiTrack(const std::string& name) { AddMeta(0x03, std::vector<unsigned char>(name.begin(), name.end())); }

void MidiTrack::AddEvent(std::uint32_t tick, int order, std::vector<unsigned char> bytes) {
    events_.push_back({tick, order, std::move(bytes)});
    end_ = std::max(end_, tick);
}

void MidiTrack::AddMeta(int type, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> bytes{0xFF, Byte(type)};
    PutVarLen(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    AddEvent(0, 0, std::move(bytes));
}

void MidiTrack::SetTempo(int bpm) {
    // bpm must be at least 4, or the value outgrows the three bytes written below; 150 gives
    // 400000.
    const std::uint32_t microsPerQuarter = 60000000u / static_cast<std::uint32_t>(bpm);
    AddMeta(0x51, {Byte(microsPerQuarter >> 16), Byte(microsPerQuarter >> 8), Byte(microsPerQuarter)});
}

void MidiTrack::SetTimeSignature(int numerator, int denominatorPower) {
    AddMeta(0x58, {Byte(numerator), Byte(denominatorPower), 24, 8});
}

// Flats are negative sharps: -1 is stored as 0xFF.
void MidiTrack::SetKeySignature(int sharps, bool minor) { AddMeta(0x59, {Byte(sharps), Byte(minor ? 1 : 0)}); }

void MidiTrack::SetProgram(int channel, int program) { AddEvent(0, 0, {Byte(0xC0 | channel), Byte(program)}); }

void MidiTrack::SetController(int channel, int controller, int value) {
    AddEvent(0, 0, {Byte(0xB0 | channel), Byte(controller), Byte(value)});
}

// The release sorts before new notes on its tick, so a repeated pitch is not silenced by the note
// before it. This needs a length above 0. Velocity stays at 1 or more because a note-on with
// velocity 0 means note-off.
void MidiTrack::AddNote(std::uint32_t tick, std::uint32_t length, int channel, int pitch, int velocity) {
    AddEvent(tick, 2, {Byte(0x90 | channel), Byte(pitch), Byte(std::clamp(velocity, 1, 127))});
    AddEvent(tick + length, 1, {Byte(0x80 | channel), Byte(pitch), 0});
}

void MidiTrack::EndAt(std::uint32_t tick) { end_ = std::max(end_, tick); }

std::vector<unsigned char> MidiTrack::Serialize() const {
    std::vector<Event> sorted = events_;
    // Stable, so events with equal tick and order keep the order they were added in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    std::vector<unsigned char> body;
    std::uint32_t now = 0;
    for (const Event& e : sorted) {
        PutVarLen(body, e.tick - now);
        now = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // end_ is never below the last event's tick, so this gap cannot wrap around.
    PutVarLen(body, end_ - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});

    std::vector<unsigned char> out{'M', 'T', 'r', 'k'};
    PutBe(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool WriteMidiFile(const std::string& path, const std::vector<MidiTrack>& tracks) {
    std::vector<unsigned char> out{'M', 'T', 'h', 'd'};
    PutBe(out, 6, 4);
    PutBe(out, 1, 2);
    PutBe(out, static_cast<std::uint32_t>(tracks.size()), 2);
    PutBe(out, kTicksPerQuarter, 2);
    for (const MidiTrack& track : tracks) {
        const std::vector<unsigned char> chunk = track.Serialize();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
