// Checks that a sound file is whole, and within what the game can afford,
// before it is handed to a mixer. Mixers differ in what damage they notice
// (SDL_mixer plays a WAV cut in half, FluidSynth's own MIDI reader loops for
// good on a song it refuses or that lasts no time), so the layer checks for
// itself and every host refuses the same files, naming them.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// The whole file, up to the largest size a sample or a song may have.
[[nodiscard]] bool ReadSampleFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* why);
[[nodiscard]] bool ReadSongFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* why);

// A RIFF/WAVE file with its format chunk and a whole data chunk, a sample
// rate the mixer can convert, and a sound that fits in memory once it is
// converted to 16-bit stereo at mixRate.
[[nodiscard]] bool CheckWaveBytes(const std::vector<uint8_t>& bytes, int mixRate, std::string* why);

// One event of a song that reaches the synthesizer or moves its clock.
struct MidiEvent {
    enum Kind : uint8_t {
        Channel,          // status 0x80-0xEF with its data bytes
        SystemExclusive,  // `length` bytes of the song's sysex store from `offset`
        Tempo,            // microseconds per quarter note in `value`
        Marker,           // text, lyrics and the end of a track: nothing to play, but a place in time
    };
    uint32_t tick;  // from the start of the song
    Kind kind;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    uint32_t value;   // tempo, or where a sysex message starts
    uint32_t length;  // of a sysex message
};

struct MidiSong {
    uint16_t ticksPerQuarter = 0;
    std::vector<std::vector<MidiEvent>> tracks;  // each in the order of its file
    std::vector<uint8_t> systemExclusive;        // the sysex messages' bytes, without their 0xF7
    uint32_t lengthTicks = 0;                    // of the longest track
};

// The notes a song strikes, each as bank, program, key and velocity: the
// preset its channel has when the note starts, by the song's bank selects and
// program changes, with the drum kits on channel 10.
struct MidiNote {
    int bank, program, key, velocity;
    bool operator<(const MidiNote& other) const {
        return std::tie(bank, program, key, velocity) < std::tie(other.bank, other.program, other.key, other.velocity);
    }
};
std::set<MidiNote> NotesStruck(const MidiSong& song);

// A standard MIDI file that a player can play through: a six-byte header with
// ticks per quarter note, 1 to 128 tracks, every event whole and of a known
// kind, and some time between its start and its end.
[[nodiscard]] bool ParseMidiBytes(const std::vector<uint8_t>& bytes, MidiSong* song, std::string* why);

// How long a parsed song plays, by the tempo events of all its tracks, to the
// end of its longest track.
double SongMicroseconds(const MidiSong& song);
