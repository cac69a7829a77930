// A song rendered once, at build time, by the same sequencer and synthesizer
// that play songs live, and stored in Ogg Vorbis beside the song: playing it
// back costs a small fraction of synthesising it, and holds none of the
// soundfont in memory.
//
// A rendering names what it was made from: the song file's bytes and the
// soundfont's size. The host plays it only for that song at the rendering's
// rate, on that soundfont when the data's own is there, and synthesises
// anything else (a player's own songs, or a soundfont of their own).
#pragma once

#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "file_bytes.h"

// The vorbis comments a rendering carries: what it was made from, how many
// frames a pass holds, and the frame its loop goes back to.
constexpr const char* kRenderingSourceTag = "ORVANE_SOURCE";
constexpr const char* kRenderingLengthTag = "ORVANE_LENGTH";
constexpr const char* kRenderingLoopStartTag = "ORVANE_LOOP_START";

// A rendering file's ceiling: half an hour, the longest song the renderer
// takes, at Vorbis's highest quality needs about 110 MB.
constexpr uint64_t kLargestRendering = 128u << 20;

// What a rendering of these song bytes, on a soundfont file of this size, names
// as its source.
std::string RenderingSource(const std::vector<uint8_t>& songBytes, uint64_t soundFontBytes);
// The source of a rendering of these song bytes on whatever soundfont it names:
// for when the soundfont the renderings were made on is not there to compare.
std::string RenderingSongSource(const std::vector<uint8_t>& songBytes);

// Where the rendering of the song at songPath lies: beside it, with the
// extension .ogg in place of the song's.
std::string RenderingPathFor(const std::string& songPath);

// Reads a rendering from its file, looping, on the thread that renders; the
// file stays open and is decoded as it plays, every block checked against the
// stream's start.
class SongRendering {
public:
    SongRendering() = default;
    ~SongRendering();
    SongRendering(const SongRendering&) = delete;
    SongRendering& operator=(const SongRendering&) = delete;

    // False with the reason when the file is missing, is not a regular file
    // within kLargestRendering, is not a rendering of `source` in stereo at
    // sampleRate, or can't be read.
    bool Open(const std::string& path, const std::string& source, int sampleRate, std::string* why);

    // The frames of a pass, from the song's start until it starts over.
    uint64_t Frames() const { return totalFrames_; }
    // Back to the first frame, as a song started anew.
    void Restart();
    // Writes `count` frames onto the first two of `channels` interleaved
    // channels at a volume of 0-255 (255 as rendered); at its end the song
    // goes on from its loop's start. False, with the rest silent, once the
    // file turns out damaged; `Damage` then says how, on the thread that
    // renders, and `Damaged` says so on any thread.
    bool Render(int16_t* frames, int count, int channels, int volume);
    const std::string& Damage() const { return damage_; }
    bool Damaged() const { return damaged_; }

private:
    static size_t ReadBytes(void* into, size_t size, size_t count, void* self);
    static int SeekBytes(void* self, ogg_int64_t offset, int whence);
    static long TellBytes(void* self);
    bool CheckStream(const std::string& source, std::string* why);
    bool DecodeBlock();
    bool SeekTo(uint64_t frame);
    void SetDamage(const std::string& why);
    void Close();

    DataFile file_;
    uint64_t fileAt_ = 0;
    std::string readFailure_;
    OggVorbis_File vorbis_{};
    bool vorbisOpen_ = false;
    long sampleRate_ = 0;
    uint64_t loopStart_ = 0;
    uint64_t totalFrames_ = 0;
    // The frame the next decoded block starts at.
    uint64_t decodedTo_ = 0;
    // The decoded frames not yet written out, as left and right pairs.
    std::vector<int16_t> pending_;
    size_t pendingSize_ = 0;
    size_t pendingAt_ = 0;
    std::string damage_;
    std::atomic<bool> damaged_{false};
};
