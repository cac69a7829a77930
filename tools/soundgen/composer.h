#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "midi.h"

// Songs are written as data on a sixteenth-note grid, one bar = 16 steps.
//
// Motif (melody, one bar): a digit starts a note that many scale steps above
// the bar's anchor, a letter starts one below it ('a' = 1 step, 'b' = 2, ...),
// '-' holds, '.' rests. The anchor is the bar's chord root, in the octave
// nearest to where the previous bar ended: even offsets land on chord tones,
// odd ones pass between them, and a motif repeated over a progression is
// heard as a sequence.
//
// Bass (bars of 16): R root, O root an octave up, F fifth, T third,
// A scale step leading into the next chord's root, C chromatic lead-in,
// '-' hold, '.' rest.
//
// Comp and drum lanes: X accented hit, x hit, o ghost hit, '-' hold, '.' rest.
//
// Progressions are roman numerals on the song's scale: case gives the
// quality, a leading 'b' lowers the root, suffixes o/7/maj7/sus4 add colour,
// ":N" lasts N beats instead of a bar.

struct Voice {
    int program;
    int volume;
    int pan;
    int reverb;
};

enum class CompStyle { Block, Power, Arp };
enum class Harmony { None, ThirdBelow, OctaveBelow };

struct DrumLane {
    int note;
    std::string hits;
};
using DrumPattern = std::vector<DrumLane>;

struct Section {
    std::string progression;
    int repeats;
    std::string melody;  // motif names, one per bar; spaces split phrases, '_' is a silent bar
    Harmony harmony;
    std::string bass;  // empty: bass tacet
    std::string comp;  // empty: comp tacet
    bool pad;
    const DrumPattern* drums;  // null: drums tacet
    const DrumPattern* fill;   // replaces the drums in the section's last bar
    int lift = 0;              // scale steps the melody's home moves up, to lift a chorus
};

struct Song {
    std::string file;
    std::string title;
    int bpm;
    int tonic;  // pitch that scale degree 0 sits on
    std::array<int, 7> scale;
    bool minorKey;
    int swing;  // ticks the off-beat eighth is played late
    Voice lead, lead2, comp, pad, bass;
    CompStyle compStyle;
    int melodyLow, melodyHigh;
    int melodyHome;  // scale degree every phrase starts from
    std::map<char, std::string> motifs;
    std::vector<Section> sections;
};

std::vector<MidiTrack> ComposeSong(const Song& song);

// Length of the song in seconds, for reporting.
double SongSeconds(const Song& song);
