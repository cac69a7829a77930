/*
 * Composes a whole song as MIDI tracks from a compact text description. Building a Composer parses
 * each section's chord progression and lays chords and sections end to end on a timeline of
 * sixteenth-note steps; Compose then writes the sections in turn. The pitched parts look up their
 * harmony on that one timeline, and every note goes through one function that applies swing, gaps
 * and a small random change of velocity. The parts share the random numbers, so the order they are
 * written in affects the result.
 */
#include "composer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "prng.h"

namespace {

constexpr int kStepsPerBar = 16;
constexpr int kTicksPerStep = kTicksPerQuarter / 4;

enum Channel {
    kLeadChannel = 0,
    kLead2Channel = 1,
    kCompChannel = 2,
    kPadChannel = 3,
    kBassChannel = 4,
    kDrumChannel = 9,  // General MIDI percussion
};

// Rounds towards minus infinity for a positive b, where C++ division rounds towards zero.
// FloorDiv(-1, 7) is -1 and FloorMod(-1, 7) is 6, so degrees below the tonic land in the octave
// beneath it.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int FloorMod(int a, int b) { return a - FloorDiv(a, b) * b; }
int PitchClass(int pitch) { return FloorMod(pitch, 12); }

struct Chord {
    int degree;              // scale degree of the root, 0-6
    int root;                // semitones above the tonic
    std::vector<int> tones;  // semitones above the root, root first
    int startStep;
    int steps;
};

// Reads a token such as bVII7:2: the flat lowers the root a semitone, the numeral's case chooses
// major or minor, and the number after the colon gives the beats, four if left out. In a major
// scale this gives degree 6, root 11 - 1 = 10, tones {0, 4, 7, 10} and 8 steps. Throws on a
// numeral it does not know.
Chord ParseChord(const std::string& token, const std::array<int, 7>& scale) {
    std::string text = token;
    int beats = 4;
    if (const auto colon = text.find(':'); colon != std::string::npos) {
        beats = std::stoi(text.substr(colon + 1));
        text = text.substr(0, colon);
    }
    int flat = 0;
    if (!text.empty() && text[0] == 'b') {
        flat = 1;
        text = text.substr(1);
    }
    std::size_t numeralEnd = 0;
    while (numeralEnd < text.size() && std::string("IViv").find(text[numeralEnd]) != std::string::npos) ++numeralEnd;
    std::string numeral = text.substr(0, numeralEnd);
    const std::string suffix = text.substr(numeralEnd);
    const bool major = !numeral.empty() && std::isupper(static_cast<unsigned char>(numeral[0]));
    for (char& c : numeral) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const char* const numerals[] = {"I", "II", "III", "IV", "V", "VI", "VII"};
    const auto found = std::find(std::begin(numerals), std::end(numerals), numeral);
    if (found == std::end(numerals)) throw std::invalid_argument("bad chord " + token);

    Chord chord;
    chord.degree = static_cast<int>(found - std::begin(numerals));
    chord.root = scale[static_cast<std::size_t>(chord.degree)] - flat;
    chord.tones = {0, major ? 4 : 3, 7};
    if (suffix.find('o') != std::string::npos) chord.tones = {0, 3, 6};
    if (suffix.find("sus4") != std::string::npos) chord.tones[1] = 5;
    // maj7 is tried first because it also contains the 7 that the next test looks for.
    if (suffix.find("maj7") != std::string::npos)
        chord.tones.push_back(11);
    else if (suffix.find('7') != std::string::npos)
        chord.tones.push_back(10);
    chord.startStep = 0;
    chord.steps = beats * 4;
    return chord;
}

std::vector<std::string> Split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A run of one symbol followed by its holds on a step grid.
struct Hit {
    // steps counts the struck step as well as its holds: x--. gives a hit at step 0 with 3 steps.
    int step;
    int steps;
    char symbol;
};

// Patterns may span several bars; bar N of a section uses bar N mod length.
std::vector<Hit> HitsInBar(const std::string& pattern, int barInSection) {
    if (pattern.empty() || pattern.size() % kStepsPerBar != 0)
        throw std::invalid_argument("pattern is not whole bars: " + pattern);
    std::vector<Hit> hits;
    const int bars = static_cast<int>(pattern.size()) / kStepsPerBar;
    const std::size_t offset = static_cast<std::size_t>(barInSection % bars) * kStepsPerBar;
    for (int s = 0; s < kStepsPerBar; ++s) {
        const char c = pattern[offset + static_cast<std::size_t>(s)];
        // Holds are skipped here because the hit before them has already counted them. A hold that
        // opens a bar therefore sounds nothing, as notes do not cross bar lines.
        if (c == '-' || c == '.') continue;
        int length = 1;
        while (s + length < kStepsPerBar && pattern[offset + static_cast<std::size_t>(s + length)] == '-') ++length;
        hits.push_back({s, length, c});
    }
    return hits;
}

// Scale steps from the motif's anchor, with letters going below it: 4 is 4, a is -1 and c is -3.
int MotifOffset(char symbol) {
    if (symbol >= '0' && symbol <= '9') return symbol - '0';
    return -(symbol - 'a' + 1);
}

struct Placed {
    int startStep;
    int section;
    int bars;
};

class Composer {
public:
    // Lays out the timeline but writes no notes. Each chord starts where the one before ended,
    // across repeats and sections, so ChordAt can find a step's chord by its span. The song is
    // kept by reference and must outlive the Composer.
    explicit Composer(const Song& song)
        : song_(song),
          random_(SeedFor(song.file)),
          conductor_(song.title),
          lead_("Melody"),
          lead2_("Harmony"),
          comp_("Chords"),
          pad_("Pad"),
          bass_("Bass"),
          drums_("Drums") {
        int step = 0;
        for (std::size_t i = 0; i < song.sections.size(); ++i) {
            const Section& section = song.sections[i];
            const int start = step;
            for (int r = 0; r < section.repeats; ++r)
                for (const std::string& token : Split(section.progression)) {
                    Chord chord = ParseChord(token, song.scale);
                    chord.startStep = step;
                    step += chord.steps;
                    chords_.push_back(chord);
                }
            // Parts are written a bar at a time, so a section has to end on a bar line: I:2 V:2
            // makes 16 steps and passes, I:3 makes 12 and throws.
            if ((step - start) % kStepsPerBar != 0)
                throw std::invalid_argument(song.file + ": section does not fill whole bars");
            placed_.push_back({start, static_cast<int>(i), (step - start) / kStepsPerBar});
        }
        totalSteps_ = step;
    }

    // Notes are added to the member tracks and random_ moves on, so an instance is good for one
    // call.
    std::vector<MidiTrack> Compose() {
        SetUpTracks();
        for (const Placed& p : placed_) {
            const Section& section = song_.sections[static_cast<std::size_t>(p.section)];
            WriteMelody(section, p);
            for (int bar = 0; bar < p.bars; ++bar) {
                const int barStep = p.startStep + bar * kStepsPerBar;
                if (!section.bass.empty()) WriteBass(section.bass, bar, barStep);
                if (!section.comp.empty()) WriteComp(section.comp, bar, barStep);
                const DrumPattern* drums = bar == p.bars - 1 && section.fill ? section.fill : section.drums;
                if (drums) WriteDrums(*drums, bar, barStep, bar == 0);
            }
            if (section.pad) WritePad(p);
        }

        const auto end = static_cast<std::uint32_t>(totalSteps_ * kTicksPerStep);
        std::vector<MidiTrack> tracks{conductor_, lead_};
        if (UsesHarmony()) tracks.push_back(lead2_);
        tracks.push_back(comp_);
        tracks.push_back(pad_);
        tracks.push_back(bass_);
        tracks.push_back(drums_);
        for (MidiTrack& t : tracks) t.EndAt(end);
        return tracks;
    }

    int TotalSteps() const { return totalSteps_; }

private:
    static std::uint64_t SeedFor(const std::string& name) {
        std::uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
        return hash;
    }

    bool UsesHarmony() const {
        return std::any_of(song_.sections.begin(), song_.sections.end(),
                           [](const Section& s) { return s.harmony != Harmony::None; });
    }

    // The signature of the major scale with the same notes, so modes such as
    // dorian get the accidentals they are actually played with.
    int KeySignatureSharps() const {
        static const int sharpsOfMajor[12] = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
        static const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
        // Looks for a major scale whose seven notes all lie in the song's scale. D dorian, with
        // its tonic at 62, matches at C and gives 0; negative results count flats. A scale that no
        // major one fits, such as harmonic minor, also gives 0.
        for (int majorTonic = 0; majorTonic < 12; ++majorTonic) {
            const bool same = std::all_of(std::begin(majorScale), std::end(majorScale),
                                          [&](int step) { return InScale(majorTonic + step); });
            if (same) return sharpsOfMajor[majorTonic];
        }
        return 0;
    }

    void SetUpTracks() {
        conductor_.SetTempo(song_.bpm);
        conductor_.SetTimeSignature(4, 2);
        conductor_.SetKeySignature(KeySignatureSharps(), song_.minorKey);
        SetUpVoice(lead_, kLeadChannel, song_.lead);
        SetUpVoice(lead2_, kLead2Channel, song_.lead2);
        SetUpVoice(comp_, kCompChannel, song_.comp);
        SetUpVoice(pad_, kPadChannel, song_.pad);
        SetUpVoice(bass_, kBassChannel, song_.bass);
        SetUpVoice(drums_, kDrumChannel, {0, 110, 64, 30});
    }

    static void SetUpVoice(MidiTrack& track, int channel, const Voice& voice) {
        track.SetProgram(channel, voice.program);
        track.SetController(channel, 7, voice.volume);
        track.SetController(channel, 10, voice.pan);
        track.SetController(channel, 91, voice.reverb);
    }

    // Swing moves the off-beat eighth late; everything on the grid goes through here.
    std::uint32_t TickOf(int step) const {
        return static_cast<std::uint32_t>(step * kTicksPerStep + (FloorMod(step, 4) == 2 ? song_.swing : 0));
    }

    void Note(MidiTrack& track, int channel, int step, int steps, int pitch, int velocity, int gapTicks) {
        // Both ends go through the swing, so a note that leads up to a late off-beat is lengthened
        // to meet it. The gap between notes is taken off only if more than 30 ticks remain: with a
        // gap of 18, 60 ticks become 42, but 48 stay 48.
        const std::uint32_t start = TickOf(step);
        const std::uint32_t end = TickOf(step + steps);
        const std::uint32_t gap = static_cast<std::uint32_t>(gapTicks);
        track.AddNote(start, end - start > gap + 30 ? end - start - gap : end - start, channel, pitch,
                      velocity + random_.Range(-4, 4));
    }

    const Chord& ChordAt(int step) const {
        // Returns a reference into chords_, which does not change after construction; WriteComp
        // relies on that to tell chords apart by address.
        for (const Chord& c : chords_)
            if (step >= c.startStep && step < c.startStep + c.steps) return c;
        return chords_.front();  // past the end the song loops to its start
    }

    int DegreePitch(int degree) const {
        // Degrees may be negative or above 6. With a major scale on tonic 60, degree 9 is 60 + 12
        // + 4 = 76 and degree -1 is 60 - 12 + 11 = 59.
        return song_.tonic + 12 * FloorDiv(degree, 7) + song_.scale[static_cast<std::size_t>(FloorMod(degree, 7))];
    }

    bool InScale(int pitch) const {
        const int pc = PitchClass(pitch - song_.tonic);
        return std::find(song_.scale.begin(), song_.scale.end(), pc) != song_.scale.end();
    }

    bool IsChordTone(const Chord& chord, int pitch) const {
        const int relative = PitchClass(pitch - song_.tonic - chord.root);
        return std::find(chord.tones.begin(), chord.tones.end(), relative) != chord.tones.end();
    }

    // Only notes the ear dwells on (the downbeat, held notes) must be chord
    // tones; shorter ones pass, unless they rub a semitone against a chord
    // tone from outside the scale. A moved note keeps the line's direction
    // and avoids repeating the previous pitch, so runs stay runs.
    int FitToChord(int pitch, const Chord& chord, bool prominent, int direction, int previousPitch) const {
        if (IsChordTone(chord, pitch)) return pitch;
        // The nearest steps are tried first, starting on the side the line is heading. A long F
        // (65) rising over C major rejects 66 and takes 64; if 64 was the previous pitch it goes
        // on to 67.
        const int toward = direction < 0 ? -1 : 1;
        int fallback = pitch;
        for (int d : {toward, -toward, 2 * toward, -2 * toward}) {
            const int candidate = pitch + d;
            if (!IsChordTone(chord, candidate)) continue;
            // A short note moves only by a semitone and only to a chord tone outside the scale:
            // over E major in A natural minor, G moves to G sharp.
            if (!prominent && !(std::abs(d) == 1 && !InScale(candidate))) continue;
            if (candidate != previousPitch) return candidate;
            if (fallback == pitch) fallback = candidate;
        }
        return fallback;
    }

    // Picks the octave in which the chord's root degree becomes the motif's anchor. The first
    // note's distance from the current position weighs three times the anchor's distance from
    // home. With position and home both 7, first offset 0 and a chord on degree 4, anchor 4 costs
    // 9 + 3 = 12 and anchor 11 costs 12 + 4 = 16, so 4 wins. Leaving the melody range adds 1000,
    // which puts an octave behind those that fit.
    int ChooseAnchor(const Chord& chord, const std::vector<Hit>& motif, int position, int home) const {
        int lowest = 0, highest = 0;
        for (const Hit& h : motif) {
            lowest = std::min(lowest, MotifOffset(h.symbol));
            highest = std::max(highest, MotifOffset(h.symbol));
        }
        const int first = MotifOffset(motif.front().symbol);
        int best = position;
        int bestCost = std::numeric_limits<int>::max();
        for (int octave = -2; octave <= 3; ++octave) {
            const int anchor = chord.degree + 7 * octave;
            const bool fits =
                DegreePitch(anchor + lowest) >= song_.melodyLow && DegreePitch(anchor + highest) <= song_.melodyHigh;
            const int cost = 3 * std::abs(anchor + first - position) + std::abs(anchor - home) + (fits ? 0 : 1000);
            if (cost < bestCost) {
                bestCost = cost;
                best = anchor;
            }
        }
        return best;
    }

    void WriteMelody(const Section& section, const Placed& placed) {
        const std::vector<std::string> phrases = Split(section.melody);
        if (phrases.empty()) return;
        int bar = 0;
        const int home = song_.melodyHome + section.lift;
        // Each letter of a phrase is one bar, and the phrases go round until the section is full,
        // the last one cut off if need be. Melody AB A_ in six bars plays A, B, A, a rest, A, B.
        for (std::size_t p = 0; bar < placed.bars; p = (p + 1) % phrases.size()) {
            int position = home;  // every phrase restarts here, so repeats sound like repeats
            int leadPitch = -1, harmonyPitch = -1;
            for (char name : phrases[p]) {
                if (bar >= placed.bars) break;
                const int barStep = placed.startStep + bar * kStepsPerBar;
                ++bar;
                if (name == '_') continue;
                const auto motif = song_.motifs.find(name);
                if (motif == song_.motifs.end()) throw std::invalid_argument(song_.file + ": unknown motif");
                const std::vector<Hit> hits = HitsInBar(motif->second, 0);
                const int anchor = ChooseAnchor(ChordAt(barStep), hits, position, home);
                for (const Hit& h : hits) {
                    const int step = barStep + h.step;
                    const Chord& chord = ChordAt(step);
                    const bool prominent = (h.step == 0 && h.steps >= 2) || h.steps >= 4;
                    const int degree = anchor + MotifOffset(h.symbol);
                    const int direction = degree - position;
                    const int velocity = 88 + (h.step == 0 ? 12 : h.step % 4 == 0 ? 6 : 0);
                    leadPitch = FitToChord(DegreePitch(degree), chord, prominent, direction, leadPitch);
                    Note(lead_, kLeadChannel, step, h.steps, leadPitch, velocity, 18);
                    if (section.harmony == Harmony::ThirdBelow) {
                        harmonyPitch = FitToChord(DegreePitch(degree - 2), chord, prominent, direction, harmonyPitch);
                        Note(lead2_, kLead2Channel, step, h.steps, harmonyPitch, velocity - 14, 18);
                    } else if (section.harmony == Harmony::OctaveBelow) {
                        Note(lead2_, kLead2Channel, step, h.steps, leadPitch - 12, velocity - 10, 18);
                    }
                    // The degree as written, not the fitted pitch, so that adjustments to one
                    // chord do not pull the next bar's anchor.
                    position = degree;
                }
            }
        }
    }

    static constexpr int kLowestBass = 28;  // E1, the bottom string of a bass

    int BassRoot(const Chord& chord) const { return kLowestBass + PitchClass(song_.tonic + chord.root - kLowestBass); }

    void WriteBass(const std::string& pattern, int bar, int barStep) {
        for (const Hit& h : HitsInBar(pattern, bar)) {
            const int step = barStep + h.step;
            const Chord& chord = ChordAt(step);
            const int root = BassRoot(chord);
            int pitch = root;
            switch (h.symbol) {
                case 'O': pitch = root + 12; break;
                case 'F': pitch = root + chord.tones[2]; break;
                case 'T': pitch = root + chord.tones[1]; break;
                case 'A':
                case 'C': {
                    // Lead into the next chord's root from the side the line is moving from.
                    int target = BassRoot(ChordAt(chord.startStep + chord.steps));
                    // A rise of more than six semitones becomes a fall, unless that would go under
                    // the lowest string. From 29 to 38 the fall would end at 26, so the target
                    // stays 38.
                    if (target - root > 6) target -= 12;
                    if (target < kLowestBass) target += 12;
                    // The approach is from above when the line falls, or when two semitones below
                    // the target would be too low. From root 36 to 33 in C major the side is 1:
                    // symbol C plays 34, while symbol A finds 34 outside the scale and 35 inside,
                    // and plays 35.
                    const int side = target < root || target - 2 < kLowestBass ? 1 : -1;
                    pitch = target + side;
                    if (h.symbol == 'A' && !InScale(pitch) && InScale(target + 2 * side)) pitch = target + 2 * side;
                    break;
                }
                default: break;
            }
            Note(bass_, kBassChannel, step, h.steps, pitch, 96 + (h.step % 4 == 0 ? 10 : 0), 25);
        }
    }

    // Close position near the centre, choosing the inversion that moves the
    // fewest semitones from the previous chord, as a keyboard player would.
    std::vector<int> VoiceChord(const Chord& chord, int centre, const std::vector<int>& previous) const {
        std::vector<int> best;
        int bestCost = std::numeric_limits<int>::max();
        for (std::size_t bottom = 0; bottom < chord.tones.size(); ++bottom) {
            const int bottomPc = PitchClass(song_.tonic + chord.root + chord.tones[bottom]);
            // The lowest pitch of that class from centre - 6 up. With centre 64 the range is 58 to
            // 69, and G becomes 67.
            const int low = centre - 6 + PitchClass(bottomPc - (centre - 6));
            std::vector<int> voicing{low};
            for (std::size_t k = 1; k < chord.tones.size(); ++k) {
                const int pc = PitchClass(song_.tonic + chord.root + chord.tones[(bottom + k) % chord.tones.size()]);
                voicing.push_back(voicing.back() + 1 + PitchClass(pc - voicing.back() - 1));
            }
            int cost = 0;
            for (int p : voicing) {
                // The centre counts as a place to move from, so a first chord has a cost too and
                // later ones are drawn back to it. A first C major chord at centre 64 costs 7 as
                // 60 64 67, 11 as 64 67 72 and 23 as 67 72 76, so the first is used.
                int nearest = std::abs(p - centre);
                for (int q : previous) nearest = std::min(nearest, std::abs(p - q));
                cost += nearest;
            }
            if (cost < bestCost) {
                bestCost = cost;
                best = voicing;
            }
        }
        return best;
    }

    void WriteComp(const std::string& pattern, int bar, int barStep) {
        int arpIndex = 0;
        const Chord* arpChord = nullptr;
        for (const Hit& h : HitsInBar(pattern, bar)) {
            const int step = barStep + h.step;
            const Chord& chord = ChordAt(step);
            const int velocity = h.symbol == 'X' ? 100 : h.symbol == 'o' ? 64 : 84;
            if (song_.compStyle == CompStyle::Power) {
                const int root = 40 + PitchClass(song_.tonic + chord.root - 40);
                for (int p : {root, root + 7, root + 12}) Note(comp_, kCompChannel, step, h.steps, p, velocity, 20);
                continue;
            }
            compVoicing_ = VoiceChord(chord, 64, compVoicing_);
            if (song_.compStyle == CompStyle::Block) {
                for (int p : compVoicing_) Note(comp_, kCompChannel, step, h.steps, p, velocity, 20);
                continue;
            }
            // The arpeggio starts again from the bottom at each new chord, and at each bar too, as
            // the index is local.
            if (arpChord != &chord) {
                arpChord = &chord;
                arpIndex = 0;
            }
            // The voicing and its copy an octave up: 60 64 67 climbs on through 72 76 79, and the
            // seventh hit is back at 60.
            std::vector<int> ladder = compVoicing_;
            for (int p : compVoicing_) ladder.push_back(p + 12);
            Note(comp_, kCompChannel, step, h.steps, ladder[static_cast<std::size_t>(arpIndex) % ladder.size()],
                 velocity, 10);
            ++arpIndex;
        }
    }

    void WritePad(const Placed& placed) {
        const int end = placed.startStep + placed.bars * kStepsPerBar;
        for (const Chord& chord : chords_) {
            if (chord.startStep < placed.startStep || chord.startStep >= end) continue;
            padVoicing_ = VoiceChord(chord, 60, padVoicing_);
            for (int p : padVoicing_) Note(pad_, kPadChannel, chord.startStep, chord.steps, p, 72, 10);
        }
    }

    void WriteDrums(const DrumPattern& pattern, int bar, int barStep, bool sectionStart) {
        constexpr int crashCymbal = 49;
        if (sectionStart) Note(drums_, kDrumChannel, barStep, 2, crashCymbal, 104, 0);
        for (const DrumLane& lane : pattern)
            for (const Hit& h : HitsInBar(lane.hits, bar)) {
                const int velocity = h.symbol == 'X' ? 116 : h.symbol == 'o' ? 56 : 90;
                Note(drums_, kDrumChannel, barStep + h.step, 1, lane.note, velocity, 0);
            }
    }

    const Song& song_;
    Prng random_;
    std::vector<Chord> chords_;
    std::vector<Placed> placed_;
    int totalSteps_ = 0;
    // The last voicings played, empty before the first chord. Comp and pad keep theirs apart and
    // carry them across sections, so each moves on from its own last chord.
    std::vector<int> compVoicing_, padVoicing_;
    MidiTrack conductor_, lead_, lead2_, comp_, pad_, bass_, drums_;
};

}  // namespace

std::vector<MidiTrack> ComposeSong(const Song& song) { return Composer(song).Compose(); }

// Building a Composer is enough for the length, and throws on the same bad progressions. Four
// steps make a beat: 64 steps at 120 bpm are 16 beats, or 8 seconds.
double SongSeconds(const Song& song) { return Composer(song).TotalSteps() / 4.0 * 60.0 / song.bpm; }
