#include "midi.h"

#include <algorithm>
#include <fstream>

namespace {

void putBe(std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

void putVarLen(std::vector<unsigned char>& out, std::uint32_t value)
{
    unsigned char groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count-- > 0)
        out.push_back(static_cast<unsigned char>(groups[count] | (count > 0 ? 0x80 : 0)));
}

unsigned char byte(int value) { return static_cast<unsigned char>(value & 0xFF); }

} // namespace

MidiTrack::MidiTrack(const std::string& name) { meta(0x03, std::vector<unsigned char>(name.begin(), name.end())); }

void MidiTrack::add(std::uint32_t tick, int order, std::vector<unsigned char> bytes)
{
    events_.push_back({tick, order, std::move(bytes)});
    end_ = std::max(end_, tick);
}

void MidiTrack::meta(int type, const std::vector<unsigned char>& data)
{
    std::vector<unsigned char> bytes{0xFF, byte(type)};
    putVarLen(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    add(0, 0, std::move(bytes));
}

void MidiTrack::tempo(int bpm)
{
    const std::uint32_t microsPerQuarter = 60000000u / static_cast<std::uint32_t>(bpm);
    meta(0x51, {byte(microsPerQuarter >> 16), byte(microsPerQuarter >> 8), byte(microsPerQuarter)});
}

void MidiTrack::timeSignature(int numerator, int denominatorPower)
{
    meta(0x58, {byte(numerator), byte(denominatorPower), 24, 8});
}

void MidiTrack::keySignature(int sharps, bool minor) { meta(0x59, {byte(sharps), byte(minor ? 1 : 0)}); }

void MidiTrack::program(int channel, int program) { add(0, 0, {byte(0xC0 | channel), byte(program)}); }

void MidiTrack::controller(int channel, int controller, int value)
{
    add(0, 0, {byte(0xB0 | channel), byte(controller), byte(value)});
}

void MidiTrack::note(std::uint32_t tick, std::uint32_t length, int channel, int pitch, int velocity)
{
    add(tick, 2, {byte(0x90 | channel), byte(pitch), byte(std::clamp(velocity, 1, 127))});
    add(tick + length, 1, {byte(0x80 | channel), byte(pitch), 0});
}

void MidiTrack::endAt(std::uint32_t tick) { end_ = std::max(end_, tick); }

std::vector<unsigned char> MidiTrack::serialize() const
{
    std::vector<Event> sorted = events_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    std::vector<unsigned char> body;
    std::uint32_t now = 0;
    for (const Event& e : sorted) {
        putVarLen(body, e.tick - now);
        now = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    putVarLen(body, end_ - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});

    std::vector<unsigned char> out{'M', 'T', 'r', 'k'};
    putBe(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool writeMidiFile(const std::string& path, const std::vector<MidiTrack>& tracks)
{
    std::vector<unsigned char> out{'M', 'T', 'h', 'd'};
    putBe(out, 6, 4);
    putBe(out, 1, 2);
    putBe(out, static_cast<std::uint32_t>(tracks.size()), 2);
    putBe(out, kTicksPerQuarter, 2);
    for (const MidiTrack& track : tracks) {
        const std::vector<unsigned char> chunk = track.serialize();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
