/*
 * Checks the bytes of sound files: a WAVE file is weighed by what it takes once converted, and a
 * MIDI file is parsed into lists of events at absolute ticks. ParseMidiBytes checks the header,
 * walks the chunks and hands the MTrk ones to ParseTrack, which adds a track and raises
 * lengthTicks in the shared MidiSong. SongMicroseconds and NotesStruck go through the tracks
 * merged by tick, one for the tempo changes, the other for bank, program and note messages. A
 * failed check of the bytes goes through Refuse, which sets the reason and returns false.
 */
#include "sound_files.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "byte_order.h"
#include "file_bytes.h"

namespace {

// The game's samples are a few hundred kilobytes and its songs a few dozen;
// anything far larger is not one of them and would only cost memory.
constexpr uint64_t kMaxSampleFileBytes = 64ull * 1024 * 1024;
constexpr uint64_t kMaxSongFileBytes = 4ull * 1024 * 1024;
// What one sample may take once the mixer has converted it.
constexpr uint64_t kMaxDecodedSampleBytes = 32ull * 1024 * 1024;
constexpr uint32_t kMinSampleRate = 4000;
constexpr uint32_t kMaxSampleRate = 192000;
constexpr uint64_t kDecodedFrameBytes = 2 * sizeof(int16_t);

// FluidSynth's player holds at most 128 tracks and counts time in a signed
// 32-bit number of ticks.
constexpr unsigned kMaxTracks = 128;
constexpr uint64_t kMaxSongTicks = 0x7FFFFFFF;
// Shorter than this, a song would only start again and again.
constexpr double kMinSongMicroseconds = 10000;
constexpr uint32_t kDefaultTempo = 500000;
// Channels are counted from zero, so this is MIDI's channel 10, whose percussion FluidSynth keeps
// in bank 128.
constexpr size_t kDrumChannel = 9;
constexpr int kDrumBank = 128;

bool TagAt(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    return at + 4 <= b.size() && std::equal(tag, tag + 4, b.begin() + long(at));
}

bool Refuse(std::string* why, const std::string& reason) {
    *why = reason;
    return false;
}

std::string Megabytes(uint64_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

bool CheckWaveFormat(const std::vector<uint8_t>& b, size_t format, uint32_t formatBytes, uint32_t dataBytes,
                     int mixRate, std::string* why) {
    if (formatBytes < 16) return Refuse(why, "the WAVE file's format chunk is too short");
    uint32_t channels = ReadLittle16(b, format + 2);
    uint32_t rate = ReadLittle32(b, format + 4);
    uint32_t bitsPerSample = ReadLittle16(b, format + 14);
    if (channels == 0 || bitsPerSample == 0) return Refuse(why, "the WAVE file has no channels or no sample size");
    if (rate < kMinSampleRate || rate > kMaxSampleRate)
        return Refuse(why, "its sample rate of " + std::to_string(rate) + " Hz is outside " +
                               std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate) + " Hz");
    // Compressed formats give fewer bits per sample, and so more frames for
    // their bytes: counting by bits covers them too.
    uint64_t frames = uint64_t(dataBytes) * 8 / (uint64_t(bitsPerSample) * channels);
    // Rounded up to a whole frame. 88200 bytes of 16-bit mono at 44100 Hz are 44100 frames; at a
    // mixRate of 48000 they become 48000 frames, or 192000 bytes.
    uint64_t decoded = (frames * uint64_t(mixRate) + rate - 1) / rate * kDecodedFrameBytes;
    if (decoded > kMaxDecodedSampleBytes)
        return Refuse(why, "it would take " + Megabytes(decoded) + " once converted, more than the " +
                               Megabytes(kMaxDecodedSampleBytes) + " a sample may take");
    return true;
}

// Reads a variable-length number of at most four bytes, as deltas and
// lengths are written, within [*at, end).
bool ReadVariable(const std::vector<uint8_t>& b, size_t* at, size_t end, uint32_t* value, std::string* why) {
    *value = 0;
    // Each byte adds seven bits, and a set top bit says another follows: 0x81 0x48 gives 1 * 128 +
    // 72 = 200. Four bytes make at most 28 bits, so the value can't overflow.
    for (int i = 0; i < 4; ++i) {
        if (*at >= end) return Refuse(why, "a track of the MIDI file is cut short");
        uint8_t byte = b[(*at)++];
        *value = *value << 7 | (byte & 0x7Fu);
        if ((byte & 0x80) == 0) return true;
    }
    return Refuse(why, "the MIDI file has a number longer than four bytes");
}

// The data bytes of each kind of channel message.
size_t ChannelDataBytes(uint8_t status) {
    uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// The meta events whose length the player insists on.
bool MetaLengthIsRight(uint8_t type, uint32_t length) {
    // ParseTrack relies on the tempo length of 3 when it reads three bytes without a further
    // check; types not listed pass with any length.
    switch (type) {
        case 0x2F: return length == 0;  // end of track
        case 0x51: return length == 3;  // tempo
        case 0x54: return length == 5;  // SMPTE offset
        case 0x58: return length == 4;  // time signature
        case 0x59: return length == 2;  // key signature
        default: return true;
    }
}

// Reads the track data in [at, end) into events at absolute ticks and adds them to song as one
// track. at never passes end, because what remains is checked before each step; the caller must
// make sure that end lies within b. On failure the track is not added, though its system exclusive
// bytes may already be in song.
bool ParseTrack(const std::vector<uint8_t>& b, size_t at, size_t end, MidiSong* song, std::string* why) {
    std::vector<MidiEvent> events;
    uint64_t tick = 0;
    uint8_t running = 0;  // a channel status a data byte may continue; none at a track's start
    while (at < end) {
        uint32_t delta;
        if (!ReadVariable(b, &at, end, &delta, why)) return false;
        tick += delta;
        if (tick > kMaxSongTicks)
            return Refuse(why, "the MIDI file is longer than " + std::to_string(kMaxSongTicks) + " ticks");
        if (at >= end) return Refuse(why, "a track of the MIDI file is cut short");
        uint8_t status = b[at];
        // A byte below 0x80 is the first data byte of a message that repeats the last channel
        // status, so at stays on it. After 90 3C 64, a delta and then 3E 64 strike a second note
        // with status 90.
        if (status < 0x80) {
            if (running == 0) return Refuse(why, "the MIDI file has a data byte with no channel message before it");
            status = running;
        } else {
            ++at;
        }
        MidiEvent event{uint32_t(tick), MidiEvent::Channel, status, 0, 0, 0, 0};
        if (status < 0xF0) {
            size_t count = ChannelDataBytes(status);
            if (end - at < count) return Refuse(why, "a track of the MIDI file is cut short");
            event.data1 = b[at];
            event.data2 = count == 2 ? b[at + 1] : 0;
            if ((event.data1 | event.data2) & 0x80) return Refuse(why, "the MIDI file has a data byte above 127");
            at += count;
            running = status;
            events.push_back(event);
            continue;
        }
        // System exclusive and meta events end the running status, so the next channel message
        // must state its own.
        running = 0;
        if (status != 0xF0 && status != 0xFF)
            return Refuse(why, "the MIDI file has a system message the player does not take");
        uint8_t type = 0;
        if (status == 0xFF) {
            if (at >= end) return Refuse(why, "a track of the MIDI file is cut short");
            type = b[at++];
        }
        uint32_t length;
        if (!ReadVariable(b, &at, end, &length, why)) return false;
        if (end - at < length) return Refuse(why, "a track of the MIDI file is cut short");
        size_t data = at;
        at += length;
        if (status == 0xF0) {
            if (length > 0 && b[data + length - 1] == 0xF7) --length;
            // An empty message, its end mark alone included, sends nothing, and
            // its time goes to the next event.
            if (length == 0) continue;
            event.kind = MidiEvent::SystemExclusive;
            // value is the offset of this message in the buffer that the tracks share, and length
            // its size without the end mark; offsets stay valid when the buffer grows, as pointers
            // would not.
            event.value = uint32_t(song->systemExclusive.size());
            event.length = length;
            song->systemExclusive.insert(song->systemExclusive.end(), b.begin() + long(data),
                                         b.begin() + long(data + length));
            events.push_back(event);
            continue;
        }
        if (!MetaLengthIsRight(type, length))
            return Refuse(why, "the MIDI file has a meta event of type " + std::to_string(type) +
                                   " with a wrong length of " + std::to_string(length));
        event.status = status;
        event.data1 = type;
        if (type == 0x51) {
            event.kind = MidiEvent::Tempo;
            // Microseconds per quarter note, high byte first: 07 A1 20 is 500000.
            event.value = uint32_t(b[data]) << 16 | uint32_t(b[data + 1]) << 8 | b[data + 2];
            if (event.value == 0) return Refuse(why, "the MIDI file has a tempo of zero");
            events.push_back(event);
        } else if (type == 0x01 || type == 0x05 || type == 0x2F) {
            // Text, lyric and end-of-track events are kept as markers; other meta events are
            // dropped, but their delta is already in tick, so later events keep their time.
            event.kind = MidiEvent::Marker;
            events.push_back(event);
            if (type == 0x2F) break;
        }
    }
    // Ticks never fall within a track, so the last event kept is the latest; the song is as long
    // as its longest track.
    if (!events.empty()) song->lengthTicks = std::max(song->lengthTicks, events.back().tick);
    song->tracks.push_back(std::move(events));
    return true;
}

bool IsChunkName(const std::vector<uint8_t>& b, size_t at) {
    return std::all_of(b.begin() + long(at), b.begin() + long(at + 4), [](uint8_t c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

// Adds up the stretches between tempo changes, gathered from all tracks because a change in one
// holds for the whole song. With 480 ticks a quarter, a length of 960 and a change to 250000 at
// tick 480, it gives 500000 + 250000 = 750000. ticksPerQuarter must not be zero, which
// ParseMidiBytes ensures.
double SongMicroseconds(const MidiSong& song) {
    std::vector<std::pair<uint32_t, uint32_t>> tempos;
    for (const std::vector<MidiEvent>& track : song.tracks)
        for (const MidiEvent& event : track)
            if (event.kind == MidiEvent::Tempo) tempos.push_back({event.tick, event.value});
    std::stable_sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    double microseconds = 0;
    uint32_t tick = 0, tempo = kDefaultTempo;
    for (const auto& change : tempos) {
        uint32_t until = std::min(change.first, song.lengthTicks);
        microseconds += double(until - std::min(tick, until)) * tempo / song.ticksPerQuarter;
        tick = std::max(tick, until);
        tempo = change.second;
    }
    return microseconds + double(song.lengthTicks - tick) * tempo / song.ticksPerQuarter;
}

bool ReadSampleFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* why) {
    return ReadWholeFile(path, kMaxSampleFileBytes, bytes, why);
}

bool ReadSongFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* why) {
    return ReadWholeFile(path, kMaxSongFileBytes, bytes, why);
}

bool CheckWaveBytes(const std::vector<uint8_t>& b, int mixRate, std::string* why) {
    if (!TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE")) return Refuse(why, "not a RIFF/WAVE file");
    size_t format = 0;
    uint32_t formatBytes = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = ReadLittle32(b, at + 4);
        uint64_t end = at + 8 + uint64_t(size);
        if (end > b.size()) break;
        if (TagAt(b, at, "fmt ")) {
            format = at + 8;
            formatBytes = size;
        }
        if (TagAt(b, at, "data")) {
            // Zero means no format chunk yet, as the data of a real one starts at 20 or beyond; a
            // format that follows the data comes too late.
            if (format == 0) break;
            return CheckWaveFormat(b, format, formatBytes, size, mixRate, why);
        }
        // RIFF pads chunks to an even length: a chunk of 5 bytes at 12 ends at 25, and the next
        // starts at 26.
        at = size_t(end + (end & 1));
    }
    return Refuse(why, "the WAVE file's format or data chunk is missing or cut short");
}

bool ParseMidiBytes(const std::vector<uint8_t>& b, MidiSong* song, std::string* why) {
    *song = MidiSong();
    if (b.size() < 14 || !TagAt(b, 0, "MThd")) return Refuse(why, "not a MIDI file");
    if (ReadBig32(b, 4) != 6) return Refuse(why, "the MIDI file's header is not six bytes long");
    uint32_t format = ReadBig16(b, 8);
    uint32_t tracks = ReadBig16(b, 10);
    uint32_t division = ReadBig16(b, 12);
    if (format > 2) return Refuse(why, "the MIDI file is of an unknown format " + std::to_string(format));
    if (tracks == 0 || tracks > kMaxTracks)
        return Refuse(
            why, "the MIDI file has " + std::to_string(tracks) + " tracks, not 1 to " + std::to_string(kMaxTracks));
    if (division & 0x8000) return Refuse(why, "the MIDI file counts time in SMPTE frames");
    if (division == 0) return Refuse(why, "the MIDI file has no ticks per quarter note");
    song->ticksPerQuarter = uint16_t(division);
    size_t at = 14;
    // Counts the tracks parsed, not the chunks passed: ParseTrack adds exactly one on success,
    // even an empty one. Bytes after the last declared track are not looked at.
    while (song->tracks.size() < tracks) {
        if (at + 8 > b.size()) return Refuse(why, "the MIDI file's tracks are missing or cut short");
        uint64_t end = at + 8 + uint64_t(ReadBig32(b, at + 4));
        if (end > b.size()) return Refuse(why, "the MIDI file's tracks are missing or cut short");
        // Chunks of other kinds are skipped, as the format allows.
        if (TagAt(b, at, "MTrk")) {
            if (!ParseTrack(b, at + 8, size_t(end), song, why)) return false;
        } else if (!IsChunkName(b, at)) {
            return Refuse(why, "the MIDI file has a chunk that is not one");
        }
        at = size_t(end);
    }
    if (SongMicroseconds(*song) < kMinSongMicroseconds)
        return Refuse(
            why, "the song plays for no time (less than " + std::to_string(int(kMinSongMicroseconds / 1000)) + " ms)");
    return true;
}

std::set<MidiNote> NotesStruck(const MidiSong& song) {
    // The tracks' events in the order of time, as a player sends them.
    std::vector<const MidiEvent*> events;
    for (const std::vector<MidiEvent>& track : song.tracks)
        for (const MidiEvent& event : track)
            if (event.kind == MidiEvent::Channel) events.push_back(&event);
    // Stable, so messages of one track at the same tick keep their order: a program change just
    // before a note still applies to it.
    std::stable_sort(events.begin(), events.end(),
                     [](const MidiEvent* a, const MidiEvent* b) { return a->tick < b->tick; });
    int bank[16] = {}, program[16] = {};
    bank[kDrumChannel] = kDrumBank;
    std::set<MidiNote> notes;
    for (const MidiEvent* event : events) {
        size_t channel = event->status & 0x0F;
        switch (event->status & 0xF0) {
            case 0xB0:
                // Controller 0 selects the bank; the drum channel ignores it and stays in bank
                // 128.
                if (event->data1 == 0 && channel != kDrumChannel) bank[channel] = event->data2;
                break;
            case 0xC0: program[channel] = event->data1; break;
            case 0x90:
                // A note-on with velocity 0 is a note-off in MIDI, so it strikes nothing. The note
                // is stored with the bank and program in force at that moment.
                if (event->data2 > 0) notes.insert({bank[channel], program[channel], event->data1, event->data2});
                break;
            default: break;
        }
    }
    return notes;
}
