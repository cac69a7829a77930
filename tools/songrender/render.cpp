// Renders one of the game's songs once, as the desktop host would play it
// from its start until it first loops: the same sequencer, synthesizer
// settings, soundfont and gain, into a FLAC file that names the song's bytes
// and the soundfont it was made from, and the frame its loop goes back to.
//
//   orvane-song-render SOUNDFONT.sf2 SONG.mid OUT.flac
#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "sdl_song_rendering.h"
#include "sdl_song_sequencer.h"
#include "sound_files.h"

namespace {

// The rate the game opens its sound at; the host plays a rendering only at
// the rate it was made at.
constexpr int kSampleRate = 44100;
// A song longer than this is a song made to never loop.
constexpr long kLongestSong = 30L * 60 * kSampleRate;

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

void WriteFlac(const std::string& path, const std::vector<int16_t>& frames, const std::string& source) {
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    if (encoder == nullptr) Fail("no memory for a FLAC encoder");
    FLAC__stream_encoder_set_channels(encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, kSampleRate);
    FLAC__stream_encoder_set_compression_level(encoder, 8);
    FLAC__stream_encoder_set_total_samples_estimate(encoder, frames.size() / 2);
    // A song started over after the first block, which a fresh start spends
    // in silence before its first events sound, as the live player does.
    const std::string loopStart = std::to_string(kSynthBlockFrames);
    FLAC__StreamMetadata* comments = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    FLAC__StreamMetadata* seekTable = FLAC__metadata_object_new(FLAC__METADATA_TYPE_SEEKTABLE);
    FLAC__StreamMetadata_VorbisComment_Entry entry;
    bool tagged = comments != nullptr && seekTable != nullptr;
    for (const auto& [name, value] : {std::pair{kRenderingSourceTag, source}, {kRenderingLoopStartTag, loopStart}})
        tagged = tagged &&
                 FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, name, value.c_str()) &&
                 FLAC__metadata_object_vorbiscomment_append_comment(comments, entry, false);
    // A point every ten seconds keeps the seek to the loop's start short.
    tagged = tagged &&
             FLAC__metadata_object_seektable_template_append_spaced_points(
                 seekTable, 1 + frames.size() / 2 / (10 * kSampleRate), frames.size() / 2) &&
             FLAC__metadata_object_seektable_template_sort(seekTable, true);
    FLAC__StreamMetadata* metadata[] = {comments, seekTable};
    if (!tagged || !FLAC__stream_encoder_set_metadata(encoder, metadata, 2)) Fail("no memory for the file's tags");
    std::string partial = path + ".part";
    if (FLAC__stream_encoder_init_file(encoder, partial.c_str(), nullptr, nullptr) !=
        FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        Fail(partial + " could not be written");
    std::vector<FLAC__int32> block;
    for (size_t at = 0; at < frames.size();) {
        size_t take = std::min<size_t>(frames.size() - at, 2 * 4096);
        block.assign(frames.begin() + long(at), frames.begin() + long(at + take));
        if (!FLAC__stream_encoder_process_interleaved(encoder, block.data(), unsigned(take / 2)))
            Fail(partial + ": " + FLAC__stream_encoder_get_resolved_state_string(encoder));
        at += take;
    }
    if (!FLAC__stream_encoder_finish(encoder)) Fail(partial + " could not be finished");
    FLAC__stream_encoder_delete(encoder);
    FLAC__metadata_object_delete(comments);
    FLAC__metadata_object_delete(seekTable);
    if (std::rename(partial.c_str(), path.c_str()) != 0) Fail(path + " could not be put in place");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) Fail("usage: orvane-song-render SOUNDFONT.sf2 SONG.mid OUT.flac");
    auto song = std::make_shared<LoadedSong>();
    song->path = argv[2];
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadSongFile(song->path, &bytes, &why) || !ParseMidiBytes(bytes, &song->midi, &why))
        Fail(song->path + ": " + why);
    struct stat font {};
    if (stat(argv[1], &font) != 0) Fail(std::string(argv[1]) + " is not there");
    std::vector<int16_t> frames = RenderUntilItLoops(argv[1], song);
    WriteFlac(argv[3], frames, RenderingSource(bytes, uint64_t(font.st_size)));
    return 0;
}
