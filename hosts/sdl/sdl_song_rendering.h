// A song rendered once, at build time, by the same sequencer and synthesizer
// that play songs live, and stored losslessly (FLAC) beside the song: playing
// it back costs a small fraction of synthesising it, and holds none of the
// soundfont in memory, and it sounds the very same.
//
// A rendering names what it was made from: the song file's bytes and the
// soundfont's size. The host plays it only for that song on that soundfont at
// the rendering's rate, and synthesises anything else (a player's own songs,
// or a soundfont of their own).
#pragma once

#include <FLAC/stream_decoder.h>

#include <cstdint>
#include <string>
#include <vector>

// The vorbis comments a rendering carries: what it was made from, and the
// frame its loop goes back to.
constexpr const char* kRenderingSourceTag = "ORVANE_SOURCE";
constexpr const char* kRenderingLoopStartTag = "ORVANE_LOOP_START";

// What a rendering of these song bytes, on a soundfont file of this size, names
// as its source.
std::string RenderingSource(const std::vector<uint8_t>& songBytes, uint64_t soundFontBytes);

// Where the rendering of the song at songPath lies: beside it, with the
// extension .flac in place of the song's.
std::string RenderingPathFor(const std::string& songPath);

// Reads a rendering from its file, looping, on the thread that renders; the
// file stays open and is read as it plays.
class SongRendering {
public:
    SongRendering() = default;
    ~SongRendering();
    SongRendering(const SongRendering&) = delete;
    SongRendering& operator=(const SongRendering&) = delete;

    // False with the reason when the file is missing, is not a rendering of
    // `source` in 16-bit stereo at sampleRate, or can't be read.
    bool Open(const std::string& path, const std::string& source, int sampleRate, std::string* why);

    // The frames of a pass, from the song's start until it starts over.
    uint64_t Frames() const { return totalFrames_; }
    // Back to the first frame, as a song started anew.
    void Restart();
    // Writes `count` frames onto the first two of `channels` interleaved
    // channels at a volume of 0-255 (255 as rendered); at its end the song
    // goes on from its loop's start. False, with the rest silent, once the
    // file turns out damaged; `Damage` then says how.
    bool Render(int16_t* frames, int count, int channels, int volume);
    const std::string& Damage() const { return damage_; }

private:
    static FLAC__StreamDecoderWriteStatus TakeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                    const FLAC__int32* const buffer[], void* self);
    static void TakeMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self);
    static void TakeError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* self);
    bool SeekTo(uint64_t frame);
    void Close();

    FLAC__StreamDecoder* decoder_ = nullptr;
    std::string source_;
    uint64_t loopStart_ = 0;
    uint64_t totalFrames_ = 0;
    unsigned sampleRate_ = 0;
    unsigned channels_ = 0;
    unsigned bitsPerSample_ = 0;
    // The decoded frames not yet written out, as left and right pairs.
    std::vector<int16_t> pending_;
    size_t pendingAt_ = 0;
    std::string damage_;
};
