// Writes the part of a General MIDI soundfont that the game's songs play:
// the presets they select, and of those only the zones their notes reach,
// with the samples of those zones. Every note of the songs meets the very
// zones, generators, modulators and samples it meets in the whole soundfont,
// so it sounds the same; what no song plays is left out.
//
//   orvane-soundfont-subset SOURCE.sf2 OUT.sf2 SONG.mid...
//
// Beside OUT.sf2 it writes OUT.sf2.notes, the bank, program, key and
// velocity of every note the subset holds, one a line, so that the game can
// tell a song it was not made for.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "byte_order.h"
#include "file_bytes.h"
#include "sound_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Operators of the 4-byte generator records. The two ranges keep their low and high bounds in the
// record's last two bytes; the other two hold a table index, which has to be rewritten as the
// tables shrink.
constexpr uint16_t kInstrument = 41;
constexpr uint16_t kKeyRange = 43;
constexpr uint16_t kVelocityRange = 44;
constexpr uint16_t kSampleId = 53;
// Each sample is followed by at least this many zero points.
constexpr uint32_t kSamplePadding = 46;

void Put16(Bytes* b, size_t at, uint32_t v) { StoreLittle(b, at, v, 2); }
void Put32(Bytes* b, size_t at, uint32_t v) { StoreLittle(b, at, v, 4); }
// The size written leaves out the 8-byte header and the byte that pads an odd body: a body of 5
// bytes records 5 and adds 14 bytes to the output.
void Append(Bytes* out, const char* tag, const Bytes& body) {
    out->insert(out->end(), tag, tag + 4);
    size_t at = out->size();
    out->resize(at + 4);
    Put32(out, at, uint32_t(body.size()));
    out->insert(out->end(), body.begin(), body.end());
    if (body.size() & 1) out->push_back(0);
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "orvane-soundfont-subset: %s\n", why.c_str());
    std::exit(1);
}

// The sub-chunks of a LIST chunk's body, by name.
std::map<std::string, Bytes> SubChunks(const Bytes& b, size_t at, size_t end) {
    std::map<std::string, Bytes> chunks;
    while (at + 8 <= end) {
        uint32_t size = ReadLittle32(b, at + 4);
        if (at + 8 + size > end) Fail("a chunk runs past its list");
        chunks[std::string(b.begin() + long(at), b.begin() + long(at + 4))] =
            Bytes(b.begin() + long(at + 8), b.begin() + long(at + 8 + size));
        // An odd-sized body is followed by a byte its size does not count, so a size of 5 moves on
        // by 14.
        at += 8 + size + (size & 1);
    }
    return chunks;
}

// Records of a fixed size, the terminal one included.
struct Table {
    const Bytes* bytes;
    size_t size;
    size_t Count() const { return bytes->size() / size; }
    size_t At(size_t i) const { return i * size; }
};

// Both ends are included. The defaults span the MIDI keys and velocities, so a zone without a
// range generator takes every note.
struct Range {
    int low = 0, high = 127;
    bool Holds(int v) const { return v >= low && v <= high; }
};

// A zone's generators, and where its ranges and its link lead.
struct Zone {
    // Half-open spans of record numbers, not byte offsets.
    size_t firstGenerator, endGenerator, firstModulator, endModulator;
    Range keys, velocities;
    int link = -1;  // the instrument of a preset zone, the sample of an instrument zone
};

// A bag record is two 16-bit numbers, the first generator and the first modulator of its zone.
// Where they end is read from the bag after it, at offsets 4 and 6, so the table must hold a
// record at endBag too; the terminal bag serves the last zone. A zone without a linkOperator
// generator keeps link at -1, which callers take as the sign of a global zone when it comes first.
std::vector<Zone> Zones(const Bytes& bags, const Bytes& generators, size_t firstBag, size_t endBag,
                        uint16_t linkOperator) {
    std::vector<Zone> zones;
    for (size_t bag = firstBag; bag < endBag; ++bag) {
        Zone zone{ReadLittle16(bags, bag * 4),
                  ReadLittle16(bags, bag * 4 + 4),
                  ReadLittle16(bags, bag * 4 + 2),
                  ReadLittle16(bags, bag * 4 + 6),
                  {},
                  {},
                  -1};
        for (size_t g = zone.firstGenerator; g < zone.endGenerator; ++g) {
            uint32_t op = ReadLittle16(generators, g * 4);
            if (op == kKeyRange) zone.keys = {generators[g * 4 + 2], generators[g * 4 + 3]};
            if (op == kVelocityRange) zone.velocities = {generators[g * 4 + 2], generators[g * 4 + 3]};
            if (op == linkOperator) zone.link = int(ReadLittle16(generators, g * 4 + 2));
        }
        zones.push_back(zone);
    }
    return zones;
}

// One and the same note must lie in both ranges. Notes (60, 100) and (72, 40) do not reach a zone
// of keys 60 to 71 and velocities 0 to 50, though one fits its keys and the other its velocities.
bool Reaches(const Zone& zone, const std::set<std::pair<int, int>>& keysAndVelocities) {
    return std::any_of(keysAndVelocities.begin(), keysAndVelocities.end(), [&zone](const std::pair<int, int>& n) {
        return zone.keys.Holds(n.first) && zone.velocities.Holds(n.second);
    });
}

// The notes the songs strike, by the preset each channel has then.
std::map<std::pair<int, int>, std::set<std::pair<int, int>>> NotesOf(const std::vector<std::string>& songs) {
    // Keyed by bank, then program, the order main looks presets up in. All songs share the map,
    // and a note struck again adds nothing.
    std::map<std::pair<int, int>, std::set<std::pair<int, int>>> notes;
    for (const std::string& path : songs) {
        Bytes bytes;
        std::string why;
        MidiSong song;
        if (!ReadWholeFile(path, 64u << 20, &bytes, &why) || !ParseMidiBytes(bytes, &song, &why))
            Fail(path + ": " + why);
        for (const MidiNote& note : NotesStruck(song))
            notes[{note.bank, note.program}].insert({note.key, note.velocity});
    }
    return notes;
}

}  // namespace

// Written aside and renamed into place, so that a full disk leaves no cut-off
// soundfont for the build to take as up to date.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::string temporary = path + ".part";
    {
        // This inner scope closes the stream before the file is renamed, and the explicit flush
        // makes a failed write show while it can still be reported.
        std::ofstream out(temporary, std::ios::binary);
        out << bytes;
        if (!out.flush()) {
            std::fprintf(stderr, "orvane-soundfont-subset: cannot write %s\n", temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "orvane-soundfont-subset: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc < 4) Fail("usage: orvane-soundfont-subset SOURCE.sf2 OUT.sf2 SONG.mid...");
    Bytes font;
    std::string why;
    if (!ReadWholeFile(argv[1], 1ull << 31, &font, &why)) Fail(std::string(argv[1]) + ": " + why);
    if (font.size() < 12 || std::memcmp(font.data(), "RIFF", 4) != 0 || std::memcmp(font.data() + 8, "sfbk", 4) != 0)
        Fail(std::string(argv[1]) + " is not a soundfont");
    std::map<std::string, std::pair<size_t, size_t>> lists;
    for (size_t at = 12; at + 12 <= font.size();) {
        uint32_t size = ReadLittle32(font, at + 4);
        if (at + 8 + size > font.size()) Fail("the soundfont is cut short");
        if (!std::memcmp(font.data() + at, "LIST", 4))
            lists[std::string(font.begin() + long(at + 8), font.begin() + long(at + 12))] = {at + 12, at + 8 + size};
        at += 8 + size + (size & 1);
    }
    if (!lists.count("INFO") || !lists.count("sdta") || !lists.count("pdta")) Fail("the soundfont lacks a list");
    auto sdta = SubChunks(font, lists["sdta"].first, lists["sdta"].second);
    auto pdta = SubChunks(font, lists["pdta"].first, lists["pdta"].second);
    if (sdta.count("sm24")) Fail("24-bit soundfonts are not handled");
    // These references stay good while later lookups add entries, since std::map does not move its
    // elements. They read the source tables throughout; what is kept goes to separate new tables.
    const Bytes& samples = sdta["smpl"];
    const Bytes& phdr = pdta["phdr"];
    const Bytes& pbag = pdta["pbag"];
    const Bytes& pmod = pdta["pmod"];
    const Bytes& pgen = pdta["pgen"];
    const Bytes& inst = pdta["inst"];
    const Bytes& ibag = pdta["ibag"];
    const Bytes& imod = pdta["imod"];
    const Bytes& igen = pdta["igen"];
    const Bytes& shdr = pdta["shdr"];

    auto notes = NotesOf(std::vector<std::string>(argv + 3, argv + argc));

    // What is kept: presets with their zones, instruments with theirs, samples.
    Bytes newPhdr, newPbag, newPmod, newPgen, newInst, newIbag, newImod, newIgen, newShdr, newSamples;
    std::map<int, int> instrumentIndex, sampleIndex;
    std::set<std::tuple<int, int, int, int>> held;
    auto keepRecord = [](Bytes* out, const Bytes& from, size_t at, size_t size) {
        out->insert(out->end(), from.begin() + long(at), from.begin() + long(at + size));
    };
    // Writes the bag first, while the output sizes still tell where this zone's generators and
    // modulators will begin, then copies those records. They have to be added in the order of the
    // bags, since each zone ends where the next begins. Only the link is changed; for a global
    // zone newLink is -1 but unused, as such a zone has no link generator.
    auto keepZone = [&](const Zone& zone, const Bytes& gens, const Bytes& mods, Bytes* outBags, Bytes* outGens,
                        Bytes* outMods, uint16_t linkOperator, int newLink) {
        Bytes bag(4);
        Put16(&bag, 0, uint32_t(outGens->size() / 4));
        Put16(&bag, 2, uint32_t(outMods->size() / 10));
        outBags->insert(outBags->end(), bag.begin(), bag.end());
        for (size_t g = zone.firstGenerator; g < zone.endGenerator; ++g) {
            size_t at = outGens->size();
            keepRecord(outGens, gens, g * 4, 4);
            if (ReadLittle16(gens, g * 4) == linkOperator) Put16(outGens, at + 2, uint32_t(newLink));
        }
        for (size_t m = zone.firstModulator; m < zone.endModulator; ++m) keepRecord(outMods, mods, m * 10, 10);
    };
    auto keepSample = [&](int sample) {
        // A sample shared by several zones is copied the first time only; later calls return the
        // place it got.
        if (sampleIndex.count(sample)) return sampleIndex[sample];
        size_t at = size_t(sample) * 46;
        uint32_t start = ReadLittle32(shdr, at + 20), end = ReadLittle32(shdr, at + 24);
        uint32_t newStart = uint32_t(newSamples.size() / 2);
        keepRecord(&newSamples, samples, size_t(start) * 2, size_t(end - start) * 2);
        newSamples.resize(newSamples.size() + kSamplePadding * 2, 0);
        int index = int(newShdr.size() / 46);
        keepRecord(&newShdr, shdr, at, 46);
        // Unsigned wrap-around makes one shift serve both directions. A sample moved from 1000 to
        // 146 gets a shift of -854 modulo 2 to the 32, and its end of 1100 becomes 246. The start,
        // end and both loop points get the same shift, which keeps the loop where it was within
        // the sample.
        uint32_t shift = newStart - start;
        for (size_t field : {20, 24, 28, 32})
            Put32(&newShdr, size_t(index) * 46 + field, ReadLittle32(shdr, at + field) + shift);
        sampleIndex[sample] = index;
        return index;
    };
    // Copies an instrument with only the zones the given notes reach, and returns its place in the
    // new table. An instrument used by two preset zones is written twice, each copy trimmed in its
    // own way, while the samples are shared through keepSample.
    auto keepInstrument = [&](int instrument, const std::set<std::pair<int, int>>& reached) {
        size_t at = size_t(instrument) * 22;
        std::vector<Zone> zones =
            Zones(ibag, igen, ReadLittle16(inst, at + 20), ReadLittle16(inst, at + 22 + 20), kSampleId);
        int index = int(newInst.size() / 22);
        keepRecord(&newInst, inst, at, 22);
        Put16(&newInst, size_t(index) * 22 + 20, uint32_t(newIbag.size() / 4));
        for (size_t z = 0; z < zones.size(); ++z) {
            // Only a first zone without a sample is global, and it is kept whatever its ranges
            // say. A later zone without one is dropped.
            bool global = z == 0 && zones[z].link < 0;
            if (!global && (zones[z].link < 0 || !Reaches(zones[z], reached))) continue;
            keepZone(zones[z], igen, imod, &newIbag, &newIgen, &newImod, kSampleId,
                     global ? -1 : keepSample(zones[z].link));
        }
        return index;
    };

    Table presets{&phdr, 38};
    // The last record is the terminal one and no preset. It is still read, 38 bytes on from the
    // last real preset, to find where that preset's bags end.
    for (size_t p = 0; p + 1 < presets.Count(); ++p) {
        size_t at = presets.At(p);
        int program = int(ReadLittle16(phdr, at + 20)), bank = int(ReadLittle16(phdr, at + 22));
        auto played = notes.find({bank, program});
        if (played == notes.end()) continue;
        std::vector<Zone> zones =
            Zones(pbag, pgen, ReadLittle16(phdr, at + 24), ReadLittle16(phdr, at + 38 + 24), kInstrument);
        size_t record = newPhdr.size();
        keepRecord(&newPhdr, phdr, at, 38);
        Put16(&newPhdr, record + 24, uint32_t(newPbag.size() / 4));
        for (size_t z = 0; z < zones.size(); ++z) {
            bool global = z == 0 && zones[z].link < 0;
            // The preset's notes narrowed to this zone. If the songs strike keys 40 and 72 and the
            // zone covers 60 to 127, only 72 goes on to the instrument, whose zones without key 72
            // are then left out.
            std::set<std::pair<int, int>> reached;
            for (const auto& n : played->second)
                if (zones[z].keys.Holds(n.first) && zones[z].velocities.Holds(n.second)) reached.insert(n);
            if (!global && (zones[z].link < 0 || reached.empty())) continue;
            int link = -1;
            // Instruments are kept once per preset zone, trimmed to what that zone reaches.
            if (!global) link = keepInstrument(zones[z].link, reached);
            keepZone(zones[z], pgen, pmod, &newPbag, &newPgen, &newPmod, kInstrument, link);
        }
        for (const auto& n : played->second) held.insert({bank, program, n.first, n.second});
    }
    // The terminal records: each names the end of the table before it.
    auto terminal = [](Bytes* out, const char* name, size_t size, size_t indexAt, uint32_t index) {
        Bytes record(size, 0);
        std::memcpy(record.data(), name, std::strlen(name));
        Put16(&record, indexAt, index);
        out->insert(out->end(), record.begin(), record.end());
    };
    // The order of these steps matters. The preset and instrument ends count the bags before the
    // terminal bags are added, and the terminal bags count the generators and modulators before
    // those get their closing zero records. Appending any of them sooner would put the ends one
    // too far.
    terminal(&newPhdr, "EOP", 38, 24, uint32_t(newPbag.size() / 4));
    terminal(&newInst, "EOI", 22, 20, uint32_t(newIbag.size() / 4));
    Bytes bagEnd(4);
    Put16(&bagEnd, 0, uint32_t(newPgen.size() / 4));
    Put16(&bagEnd, 2, uint32_t(newPmod.size() / 10));
    newPbag.insert(newPbag.end(), bagEnd.begin(), bagEnd.end());
    Put16(&bagEnd, 0, uint32_t(newIgen.size() / 4));
    Put16(&bagEnd, 2, uint32_t(newImod.size() / 10));
    newIbag.insert(newIbag.end(), bagEnd.begin(), bagEnd.end());
    newPmod.resize(newPmod.size() + 10, 0);
    newImod.resize(newImod.size() + 10, 0);
    newPgen.resize(newPgen.size() + 4, 0);
    newIgen.resize(newIgen.size() + 4, 0);
    terminal(&newShdr, "EOS", 46, 0, 0);
    // Stereo partners point at their new places; one left out points nowhere
    // in particular, as FluidSynth plays each zone's sample on its own.
    for (size_t s = 0; s + 1 < newShdr.size() / 46; ++s) {
        // The copied header still holds the partner's number in the source, so each record must be
        // translated exactly once. The loop stops short of the terminal record.
        int link = int(ReadLittle16(newShdr, s * 46 + 42));
        Put16(&newShdr, s * 46 + 42, sampleIndex.count(link) ? uint32_t(sampleIndex[link]) : 0);
    }

    Bytes info(font.begin() + long(lists["INFO"].first), font.begin() + long(lists["INFO"].second));
    // A list's type is the first four bytes of its body, so it counts towards the size Append
    // writes.
    Bytes sdtaBody = {'s', 'd', 't', 'a'}, pdtaBody = {'p', 'd', 't', 'a'};
    Append(&sdtaBody, "smpl", newSamples);
    const std::pair<const char*, const Bytes*> pdtaChunks[] = {
        {"phdr", &newPhdr}, {"pbag", &newPbag}, {"pmod", &newPmod}, {"pgen", &newPgen}, {"inst", &newInst},
        {"ibag", &newIbag}, {"imod", &newImod}, {"igen", &newIgen}, {"shdr", &newShdr}};
    for (const auto& chunk : pdtaChunks) Append(&pdtaBody, chunk.first, *chunk.second);
    Bytes infoBody = {'I', 'N', 'F', 'O'};
    infoBody.insert(infoBody.end(), info.begin(), info.end());
    Bytes body = {'s', 'f', 'b', 'k'};
    Append(&body, "LIST", infoBody);
    Append(&body, "LIST", sdtaBody);
    Append(&body, "LIST", pdtaBody);
    Bytes file;
    Append(&file, "RIFF", body);

    std::string out = argv[2];
    // held is an ordered set, so the lines come out sorted and without repeats, whatever order the
    // songs were given in.
    std::ostringstream list;
    for (const auto& note : held)
        list << std::get<0>(note) << ' ' << std::get<1>(note) << ' ' << std::get<2>(note) << ' ' << std::get<3>(note)
             << '\n';
    if (!WriteWholeFile(out, std::string(file.begin(), file.end())) || !WriteWholeFile(out + ".notes", list.str()))
        return 1;
    std::printf("%s: %zu presets, %zu samples, %zu of %zu sample bytes\n", out.c_str(), newPhdr.size() / 38 - 1,
                sampleIndex.size(), newSamples.size(), samples.size());
    return 0;
}
