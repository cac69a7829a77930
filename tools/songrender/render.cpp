// Renders one of the game's songs once, as the desktop host would play it
// from its start until it first loops: the same sequencer, synthesizer
// settings, soundfont and gain, encoded straight to Ogg Vorbis at QUALITY
// (Vorbis's -1 to 10), in a file that names the song's bytes and the
// soundfont it was made from, its length and the frame its loop goes back to.
//
//   orvane-song-render SOUNDFONT.sf2 SONG.mid OUT.ogg QUALITY
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "output_file.h"
#include "sdl_song_rendering.h"
#include "sdl_song_sequencer.h"
#include "sound_files.h"
#include "text_fields.h"
#include "vorbis_encoding.h"

namespace {

// The rate the game opens its sound at; the host plays a rendering only at
// the rate it was made at.
constexpr int kSampleRate = 44100;
// A song longer than this is a song made to never loop.
constexpr long kLongestSong = 30L * 60 * kSampleRate;
// The stream's serial number.
constexpr int kRenderingSerial = 0x6f72766e;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "orvane-song-render: %s\n", why.c_str());
    std::exit(1);
}

// The song from its start to the block in which it starts over, rendered
// as the host's mixer thread renders it.
std::vector<int16_t> RenderUntilItLoops(const char* soundFont, const std::shared_ptr<const LoadedSong>& song) {
    fluid_settings_t* settings = NewSongSynthesizerSettings(kSampleRate);
    fluid_synth_t* synth = settings != nullptr ? new_fluid_synth(settings) : nullptr;
    if (synth == nullptr) Fail("FluidSynth could not start a synthesizer");
    if (fluid_synth_sfload(synth, soundFont, 1) == FLUID_FAILED) Fail(std::string(soundFont) + " is not a soundfont");
    fluid_synth_set_gain(synth, float(kFullVolumeGain));
    MidiSequencer sequencer(synth, kSampleRate);
    sequencer.Start(song);
    std::vector<int16_t> frames;
    while (sequencer.Loops() == 0) {
        size_t at = frames.size();
        frames.resize(at + 2 * kSynthBlockFrames);
        sequencer.Render(frames.data() + at, kSynthBlockFrames, 2);
        if (sequencer.TakeSongWithoutProgress()) Fail(song->path + " ends as soon as it starts");
        if (long(frames.size() / 2) > kLongestSong) Fail(song->path + " plays for over half an hour");
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return frames;
}

void WriteRendering(const std::string& path, const std::vector<int16_t>& frames, const std::string& source,
                    float quality) {
    // A song started over after the first block, which a fresh start spends
    // in silence before its first events sound, as the live player does.
    const VorbisTags tags = {{kRenderingSourceTag, source},
                             {kRenderingLengthTag, std::to_string(frames.size() / 2)},
                             {kRenderingLoopStartTag, std::to_string(kSynthBlockFrames)}};
    std::string bytes;
    std::string why;
    // The serial number is fixed, so that the same song gives the same bytes.
    if (!EncodeVorbis(frames, 2, kSampleRate, quality, tags, kRenderingSerial, &bytes, &why)) Fail(why);
    std::string partial = path + ".part";
    OutputFile file = OutputFile::Open(partial, Existing::Replace, &why);
    if (!file) Fail(ShownName(partial) + ": " + why);
    if (!file.Write(bytes) || !file.Close()) Fail(ShownName(partial) + ": " + file.Failure());
    if (std::rename(partial.c_str(), path.c_str()) != 0) Fail(ShownName(path) + " could not be put in place");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) Fail("usage: orvane-song-render SOUNDFONT.sf2 SONG.mid OUT.ogg QUALITY");
    char* end = nullptr;
    float quality = std::strtof(argv[4], &end);
    if (end == argv[4] || *end != '\0' || !(quality >= -1 && quality <= 10))
        Fail("the quality " + QuoteField(argv[4]) + " is not a number from -1 to 10");
    auto song = std::make_shared<LoadedSong>();
    song->path = argv[2];
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadSongFile(song->path, &bytes, &why) || !ParseMidiBytes(bytes, &song->midi, &why))
        Fail(song->path + ": " + why);
    struct stat font {};
    if (stat(argv[1], &font) != 0) Fail(std::string(argv[1]) + " is not there");
    std::vector<int16_t> frames = RenderUntilItLoops(argv[1], song);
    WriteRendering(argv[3], frames, RenderingSource(bytes, uint64_t(font.st_size)), quality);
    return 0;
}
