#include "composer.h"

#include "prng.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

constexpr int kStepsPerBar = 16;
constexpr int kTicksPerStep = kTicksPerQuarter / 4;

enum Channel {
    kLeadChannel = 0,
    kLead2Channel = 1,
    kCompChannel = 2,
    kPadChannel = 3,
    kBassChannel = 4,
    kDrumChannel = 9, // General MIDI percussion
};

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int floorMod(int a, int b) { return a - floorDiv(a, b) * b; }
int pitchClass(int pitch) { return floorMod(pitch, 12); }

struct Chord {
    int degree;             // scale degree of the root, 0-6
    int root;               // semitones above the tonic
    std::vector<int> tones; // semitones above the root, root first
    int startStep;
    int steps;
};

Chord parseChord(const std::string& token, const std::array<int, 7>& scale)
{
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
    while (numeralEnd < text.size() && std::string("IViv").find(text[numeralEnd]) != std::string::npos)
        ++numeralEnd;
    std::string numeral = text.substr(0, numeralEnd);
    const std::string suffix = text.substr(numeralEnd);
    const bool major = !numeral.empty() && std::isupper(static_cast<unsigned char>(numeral[0]));
    for (char& c : numeral)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const char* const numerals[] = {"I", "II", "III", "IV", "V", "VI", "VII"};
    const auto found = std::find(std::begin(numerals), std::end(numerals), numeral);
    if (found == std::end(numerals))
        throw std::invalid_argument("bad chord " + token);

    Chord chord;
    chord.degree = static_cast<int>(found - std::begin(numerals));
    chord.root = scale[static_cast<std::size_t>(chord.degree)] - flat;
    chord.tones = {0, major ? 4 : 3, 7};
    if (suffix.find('o') != std::string::npos)
        chord.tones = {0, 3, 6};
    if (suffix.find("sus4") != std::string::npos)
        chord.tones[1] = 5;
    if (suffix.find("maj7") != std::string::npos)
        chord.tones.push_back(11);
    else if (suffix.find('7') != std::string::npos)
        chord.tones.push_back(10);
    chord.startStep = 0;
    chord.steps = beats * 4;
    return chord;
}

std::vector<std::string> split(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A run of one symbol followed by its holds on a step grid.
struct Hit {
    int step;
    int steps;
    char symbol;
};

// Patterns may span several bars; bar N of a section uses bar N mod length.
std::vector<Hit> hitsInBar(const std::string& pattern, int barInSection)
{
    if (pattern.empty() || pattern.size() % kStepsPerBar != 0)
        throw std::invalid_argument("pattern is not whole bars: " + pattern);
    std::vector<Hit> hits;
    const int bars = static_cast<int>(pattern.size()) / kStepsPerBar;
    const std::size_t offset = static_cast<std::size_t>((barInSection % bars) * kStepsPerBar);
    for (int s = 0; s < kStepsPerBar; ++s) {
        const char c = pattern[offset + static_cast<std::size_t>(s)];
        if (c == '-' || c == '.')
            continue;
        int length = 1;
        while (s + length < kStepsPerBar && pattern[offset + static_cast<std::size_t>(s + length)] == '-')
            ++length;
        hits.push_back({s, length, c});
    }
    return hits;
}

int motifOffset(char symbol)
{
    if (symbol >= '0' && symbol <= '9')
        return symbol - '0';
    return -(symbol - 'a' + 1);
}

struct Placed {
    int startStep;
    int section;
    int bars;
};

class Composer {
public:
    explicit Composer(const Song& song)
        : song_(song), random_(seedFor(song.file)), conductor_(song.title), lead_("Melody"), lead2_("Harmony"),
          comp_("Chords"), pad_("Pad"), bass_("Bass"), drums_("Drums")
    {
        int step = 0;
        for (std::size_t i = 0; i < song.sections.size(); ++i) {
            const Section& section = song.sections[i];
            const int start = step;
            for (int r = 0; r < section.repeats; ++r)
                for (const std::string& token : split(section.progression)) {
                    Chord chord = parseChord(token, song.scale);
                    chord.startStep = step;
                    step += chord.steps;
                    chords_.push_back(chord);
                }
            if ((step - start) % kStepsPerBar != 0)
                throw std::invalid_argument(song.file + ": section does not fill whole bars");
            placed_.push_back({start, static_cast<int>(i), (step - start) / kStepsPerBar});
        }
        totalSteps_ = step;
    }

    std::vector<MidiTrack> compose()
    {
        setUpTracks();
        for (const Placed& p : placed_) {
            const Section& section = song_.sections[static_cast<std::size_t>(p.section)];
            writeMelody(section, p);
            for (int bar = 0; bar < p.bars; ++bar) {
                const int barStep = p.startStep + bar * kStepsPerBar;
                if (!section.bass.empty())
                    writeBass(section.bass, bar, barStep);
                if (!section.comp.empty())
                    writeComp(section.comp, bar, barStep);
                const DrumPattern* drums = bar == p.bars - 1 && section.fill ? section.fill : section.drums;
                if (drums)
                    writeDrums(*drums, bar, barStep, bar == 0);
            }
            if (section.pad)
                writePad(p);
        }

        const auto end = static_cast<std::uint32_t>(totalSteps_ * kTicksPerStep);
        std::vector<MidiTrack> tracks{conductor_, lead_};
        if (usesHarmony())
            tracks.push_back(lead2_);
        tracks.push_back(comp_);
        tracks.push_back(pad_);
        tracks.push_back(bass_);
        tracks.push_back(drums_);
        for (MidiTrack& t : tracks)
            t.endAt(end);
        return tracks;
    }

    int totalSteps() const { return totalSteps_; }

private:
    static std::uint64_t seedFor(const std::string& name)
    {
        std::uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : name)
            hash = (hash ^ c) * 1099511628211ull;
        return hash;
    }

    bool usesHarmony() const
    {
        return std::any_of(song_.sections.begin(), song_.sections.end(),
                           [](const Section& s) { return s.harmony != Harmony::None; });
    }

    // The signature of the major scale with the same notes, so modes such as
    // dorian get the accidentals they are actually played with.
    int keySignatureSharps() const
    {
        static const int sharpsOfMajor[12] = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
        static const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
        for (int majorTonic = 0; majorTonic < 12; ++majorTonic) {
            const bool same = std::all_of(std::begin(majorScale), std::end(majorScale), [&](int step) {
                return inScale(majorTonic + step);
            });
            if (same)
                return sharpsOfMajor[majorTonic];
        }
        return 0;
    }

    void setUpTracks()
    {
        conductor_.tempo(song_.bpm);
        conductor_.timeSignature(4, 2);
        conductor_.keySignature(keySignatureSharps(), song_.minorKey);
        setUpVoice(lead_, kLeadChannel, song_.lead);
        setUpVoice(lead2_, kLead2Channel, song_.lead2);
        setUpVoice(comp_, kCompChannel, song_.comp);
        setUpVoice(pad_, kPadChannel, song_.pad);
        setUpVoice(bass_, kBassChannel, song_.bass);
        setUpVoice(drums_, kDrumChannel, {0, 110, 64, 30});
    }

    static void setUpVoice(MidiTrack& track, int channel, const Voice& voice)
    {
        track.program(channel, voice.program);
        track.controller(channel, 7, voice.volume);
        track.controller(channel, 10, voice.pan);
        track.controller(channel, 91, voice.reverb);
    }

    // Swing moves the off-beat eighth late; everything on the grid goes through here.
    std::uint32_t tickOf(int step) const
    {
        return static_cast<std::uint32_t>(step * kTicksPerStep + (floorMod(step, 4) == 2 ? song_.swing : 0));
    }

    void note(MidiTrack& track, int channel, int step, int steps, int pitch, int velocity, int gapTicks)
    {
        const std::uint32_t start = tickOf(step);
        const std::uint32_t end = tickOf(step + steps);
        const std::uint32_t gap = static_cast<std::uint32_t>(gapTicks);
        track.note(start, end - start > gap + 30 ? end - start - gap : end - start, channel, pitch,
                   velocity + random_.range(-4, 4));
    }

    const Chord& chordAt(int step) const
    {
        for (const Chord& c : chords_)
            if (step >= c.startStep && step < c.startStep + c.steps)
                return c;
        return chords_.front(); // past the end the song loops to its start
    }

    int degreePitch(int degree) const
    {
        return song_.tonic + 12 * floorDiv(degree, 7) + song_.scale[static_cast<std::size_t>(floorMod(degree, 7))];
    }

    bool inScale(int pitch) const
    {
        const int pc = pitchClass(pitch - song_.tonic);
        return std::find(song_.scale.begin(), song_.scale.end(), pc) != song_.scale.end();
    }

    bool isChordTone(const Chord& chord, int pitch) const
    {
        const int relative = pitchClass(pitch - song_.tonic - chord.root);
        return std::find(chord.tones.begin(), chord.tones.end(), relative) != chord.tones.end();
    }

    // Only notes the ear dwells on (the downbeat, held notes) must be chord
    // tones; shorter ones pass, unless they rub a semitone against a chord
    // tone from outside the scale. A moved note keeps the line's direction
    // and avoids repeating the previous pitch, so runs stay runs.
    int fitToChord(int pitch, const Chord& chord, bool prominent, int direction, int previousPitch) const
    {
        if (isChordTone(chord, pitch))
            return pitch;
        const int toward = direction < 0 ? -1 : 1;
        int fallback = pitch;
        for (int d : {toward, -toward, 2 * toward, -2 * toward}) {
            const int candidate = pitch + d;
            if (!isChordTone(chord, candidate))
                continue;
            if (!prominent && !(std::abs(d) == 1 && !inScale(candidate)))
                continue;
            if (candidate != previousPitch)
                return candidate;
            if (fallback == pitch)
                fallback = candidate;
        }
        return fallback;
    }

    int chooseAnchor(const Chord& chord, const std::vector<Hit>& motif, int position, int home) const
    {
        int lowest = 0, highest = 0;
        for (const Hit& h : motif) {
            lowest = std::min(lowest, motifOffset(h.symbol));
            highest = std::max(highest, motifOffset(h.symbol));
        }
        const int first = motifOffset(motif.front().symbol);
        int best = position;
        int bestCost = std::numeric_limits<int>::max();
        for (int octave = -2; octave <= 3; ++octave) {
            const int anchor = chord.degree + 7 * octave;
            const bool fits = degreePitch(anchor + lowest) >= song_.melodyLow &&
                              degreePitch(anchor + highest) <= song_.melodyHigh;
            const int cost =
                3 * std::abs(anchor + first - position) + std::abs(anchor - home) + (fits ? 0 : 1000);
            if (cost < bestCost) {
                bestCost = cost;
                best = anchor;
            }
        }
        return best;
    }

    void writeMelody(const Section& section, const Placed& placed)
    {
        const std::vector<std::string> phrases = split(section.melody);
        if (phrases.empty())
            return;
        int bar = 0;
        const int home = song_.melodyHome + section.lift;
        for (std::size_t p = 0; bar < placed.bars; p = (p + 1) % phrases.size()) {
            int position = home; // every phrase restarts here, so repeats sound like repeats
            int leadPitch = -1, harmonyPitch = -1;
            for (char name : phrases[p]) {
                if (bar >= placed.bars)
                    break;
                const int barStep = placed.startStep + bar * kStepsPerBar;
                ++bar;
                if (name == '_')
                    continue;
                const auto motif = song_.motifs.find(name);
                if (motif == song_.motifs.end())
                    throw std::invalid_argument(song_.file + ": unknown motif");
                const std::vector<Hit> hits = hitsInBar(motif->second, 0);
                const int anchor = chooseAnchor(chordAt(barStep), hits, position, home);
                for (const Hit& h : hits) {
                    const int step = barStep + h.step;
                    const Chord& chord = chordAt(step);
                    const bool prominent = (h.step == 0 && h.steps >= 2) || h.steps >= 4;
                    const int degree = anchor + motifOffset(h.symbol);
                    const int direction = degree - position;
                    const int velocity = 88 + (h.step == 0 ? 12 : h.step % 4 == 0 ? 6 : 0);
                    leadPitch = fitToChord(degreePitch(degree), chord, prominent, direction, leadPitch);
                    note(lead_, kLeadChannel, step, h.steps, leadPitch, velocity, 18);
                    if (section.harmony == Harmony::ThirdBelow) {
                        harmonyPitch =
                            fitToChord(degreePitch(degree - 2), chord, prominent, direction, harmonyPitch);
                        note(lead2_, kLead2Channel, step, h.steps, harmonyPitch, velocity - 14, 18);
                    } else if (section.harmony == Harmony::OctaveBelow) {
                        note(lead2_, kLead2Channel, step, h.steps, leadPitch - 12, velocity - 10, 18);
                    }
                    position = degree;
                }
            }
        }
    }

    static constexpr int kLowestBass = 28; // E1, the bottom string of a bass

    int bassRoot(const Chord& chord) const
    {
        return kLowestBass + pitchClass(song_.tonic + chord.root - kLowestBass);
    }

    void writeBass(const std::string& pattern, int bar, int barStep)
    {
        for (const Hit& h : hitsInBar(pattern, bar)) {
            const int step = barStep + h.step;
            const Chord& chord = chordAt(step);
            const int root = bassRoot(chord);
            int pitch = root;
            switch (h.symbol) {
            case 'O': pitch = root + 12; break;
            case 'F': pitch = root + chord.tones[2]; break;
            case 'T': pitch = root + chord.tones[1]; break;
            case 'A':
            case 'C': {
                // Lead into the next chord's root from the side the line is moving from.
                int target = bassRoot(chordAt(chord.startStep + chord.steps));
                if (target - root > 6)
                    target -= 12;
                if (target < kLowestBass)
                    target += 12;
                const int side = target < root || target - 2 < kLowestBass ? 1 : -1;
                pitch = target + side;
                if (h.symbol == 'A' && !inScale(pitch) && inScale(target + 2 * side))
                    pitch = target + 2 * side;
                break;
            }
            default: break;
            }
            note(bass_, kBassChannel, step, h.steps, pitch, 96 + (h.step % 4 == 0 ? 10 : 0), 25);
        }
    }

    // Close position near the centre, choosing the inversion that moves the
    // fewest semitones from the previous chord, as a keyboard player would.
    std::vector<int> voiceChord(const Chord& chord, int centre, const std::vector<int>& previous) const
    {
        std::vector<int> best;
        int bestCost = std::numeric_limits<int>::max();
        for (std::size_t bottom = 0; bottom < chord.tones.size(); ++bottom) {
            const int bottomPc = pitchClass(song_.tonic + chord.root + chord.tones[bottom]);
            const int low = centre - 6 + pitchClass(bottomPc - (centre - 6));
            std::vector<int> voicing{low};
            for (std::size_t k = 1; k < chord.tones.size(); ++k) {
                const int pc = pitchClass(song_.tonic + chord.root + chord.tones[(bottom + k) % chord.tones.size()]);
                voicing.push_back(voicing.back() + 1 + pitchClass(pc - voicing.back() - 1));
            }
            int cost = 0;
            for (int p : voicing) {
                int nearest = std::abs(p - centre);
                for (int q : previous)
                    nearest = std::min(nearest, std::abs(p - q));
                cost += nearest;
            }
            if (cost < bestCost) {
                bestCost = cost;
                best = voicing;
            }
        }
        return best;
    }

    void writeComp(const std::string& pattern, int bar, int barStep)
    {
        int arpIndex = 0;
        const Chord* arpChord = nullptr;
        for (const Hit& h : hitsInBar(pattern, bar)) {
            const int step = barStep + h.step;
            const Chord& chord = chordAt(step);
            const int velocity = h.symbol == 'X' ? 100 : h.symbol == 'o' ? 64 : 84;
            if (song_.compStyle == CompStyle::Power) {
                const int root = 40 + pitchClass(song_.tonic + chord.root - 40);
                for (int p : {root, root + 7, root + 12})
                    note(comp_, kCompChannel, step, h.steps, p, velocity, 20);
                continue;
            }
            compVoicing_ = voiceChord(chord, 64, compVoicing_);
            if (song_.compStyle == CompStyle::Block) {
                for (int p : compVoicing_)
                    note(comp_, kCompChannel, step, h.steps, p, velocity, 20);
                continue;
            }
            if (arpChord != &chord) {
                arpChord = &chord;
                arpIndex = 0;
            }
            std::vector<int> ladder = compVoicing_;
            for (int p : compVoicing_)
                ladder.push_back(p + 12);
            note(comp_, kCompChannel, step, h.steps, ladder[static_cast<std::size_t>(arpIndex) % ladder.size()],
                 velocity, 10);
            ++arpIndex;
        }
    }

    void writePad(const Placed& placed)
    {
        const int end = placed.startStep + placed.bars * kStepsPerBar;
        for (const Chord& chord : chords_) {
            if (chord.startStep < placed.startStep || chord.startStep >= end)
                continue;
            padVoicing_ = voiceChord(chord, 60, padVoicing_);
            for (int p : padVoicing_)
                note(pad_, kPadChannel, chord.startStep, chord.steps, p, 72, 10);
        }
    }

    void writeDrums(const DrumPattern& pattern, int bar, int barStep, bool sectionStart)
    {
        constexpr int crashCymbal = 49;
        if (sectionStart)
            note(drums_, kDrumChannel, barStep, 2, crashCymbal, 104, 0);
        for (const DrumLane& lane : pattern)
            for (const Hit& h : hitsInBar(lane.hits, bar)) {
                const int velocity = h.symbol == 'X' ? 116 : h.symbol == 'o' ? 56 : 90;
                note(drums_, kDrumChannel, barStep + h.step, 1, lane.note, velocity, 0);
            }
    }

    const Song& song_;
    Prng random_;
    std::vector<Chord> chords_;
    std::vector<Placed> placed_;
    int totalSteps_ = 0;
    std::vector<int> compVoicing_, padVoicing_;
    MidiTrack conductor_, lead_, lead2_, comp_, pad_, bass_, drums_;
};

} // namespace

std::vector<MidiTrack> composeSong(const Song& song) { return Composer(song).compose(); }

double songSeconds(const Song& song)
{
    return Composer(song).totalSteps() / 4.0 * 60.0 / song.bpm;
}
