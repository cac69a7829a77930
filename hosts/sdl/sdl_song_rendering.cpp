/*
 * Plays a FLAC file as a looping 16-bit stereo song, once its metadata shows that it was made from
 * the expected song at the expected rate. Open starts the decoder and reads the metadata, which
 * libFLAC hands to TakeMetadata. Render then decodes step by step through TakeFrame into pending_
 * and copies from there, scaled by the volume. The first failure, from a callback, a seek or a
 * step, lands in damage_, and from then on Render writes silence until a successful Open.
 */
#include "sdl_song_rendering.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Decoding steps that may pass without a frame: the end of the stream, the
// seek back to the loop's start, and the frame found there.
constexpr int kStepsWithoutSound = 4;

// 64-bit FNV-1a: a song changed by a player gives another source, which is
// all it must do; nothing here is kept secret or trusted.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// The value of a NAME=value comment, or nothing when the name differs.
bool CommentValue(const FLAC__StreamMetadata_VorbisComment_Entry& entry, const char* name, std::string* value) {
    std::string_view text(reinterpret_cast<const char*>(entry.entry), entry.length);
    size_t length = std::strlen(name);
    // The '=' must stand right after the name, so a longer name that begins the same does not
    // match. An empty value, as in NAME=, does count.
    if (text.size() <= length || text[length] != '=' || text.compare(0, length, name) != 0) return false;
    *value = std::string(text.substr(length + 1));
    return true;
}

}  // namespace

std::string RenderingSource(const std::vector<uint8_t>& songBytes, uint64_t soundFontBytes) {
    char text[96];
    std::snprintf(text, sizeof text, "song %zu %016llx, soundfont %llu", songBytes.size(),
                  static_cast<unsigned long long>(Fnv1a(songBytes)), static_cast<unsigned long long>(soundFontBytes));
    return text;
}

std::string RenderingPathFor(const std::string& songPath) {
    size_t dot = songPath.find_last_of('.');
    size_t slash = songPath.find_last_of('/');
    // A dot before the last slash belongs to a directory: music.d/title has no extension and
    // becomes music.d/title.flac, while music/title.mid becomes music/title.flac.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return songPath + ".flac";
    return songPath.substr(0, dot) + ".flac";
}

SongRendering::~SongRendering() { Close(); }

// Can be called with nothing open, and twice: the null pointer is what tells Render and Restart
// that there is no file.
void SongRendering::Close() {
    if (decoder_ != nullptr) {
        FLAC__stream_decoder_finish(decoder_);
        FLAC__stream_decoder_delete(decoder_);
    }
    decoder_ = nullptr;
}

bool SongRendering::Open(const std::string& path, const std::string& source, int sampleRate, std::string* why) {
    Close();
    int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        *why = std::strerror(errno);
        return false;
    }
    // Read ahead while the game loads, so that no buffer of the mixer's
    // waits for the disk when the song starts.
    posix_fadvise(file, 0, 0, POSIX_FADV_WILLNEED);
    close(file);
    decoder_ = FLAC__stream_decoder_new();
    if (decoder_ == nullptr) {
        *why = "no memory for a FLAC decoder";
        return false;
    }
    // Must come before the init call; STREAMINFO is passed on by default, vorbis comments are not.
    FLAC__stream_decoder_set_metadata_respond(decoder_, FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (FLAC__stream_decoder_init_file(decoder_, path.c_str(), &TakeFrame, &TakeMetadata, &TakeError, this) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        Close();
        *why = "it could not be opened for decoding";
        return false;
    }
    // Cleared before the metadata is read, since the callbacks fill these in during that read; a
    // file without a loop tag thus loops from frame 0.
    source_.clear();
    damage_.clear();
    totalFrames_ = 0;
    loopStart_ = 0;
    // STREAMINFO gives a length of 0 when it is unknown, and the loop check below needs a real
    // one.
    if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder_) || !damage_.empty() || totalFrames_ == 0) {
        *why = "not a FLAC file with its length";
        Close();
        return false;
    }
    const char* problem = nullptr;
    if (source_ != source)
        problem = source_.empty() ? "it does not name the song it was made from" : "it was made from another song";
    else if (channels_ != 2 || bitsPerSample_ != 16)
        problem = "it is not 16-bit stereo";
    else if (int(sampleRate_) != sampleRate)
        problem = "it was made at another sample rate";
    else if (loopStart_ >= totalFrames_)
        problem = "its loop starts past its end";
    if (problem != nullptr) {
        *why = problem;
        Close();
        return false;
    }
    pending_.clear();
    pendingAt_ = 0;
    return true;
}

void SongRendering::TakeMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self) {
    auto* rendering = static_cast<SongRendering*>(self);
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO) {
        const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
        rendering->totalFrames_ = info.total_samples;
        rendering->sampleRate_ = info.sample_rate;
        rendering->channels_ = info.channels;
        rendering->bitsPerSample_ = info.bits_per_sample;
    } else if (metadata->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
        const FLAC__StreamMetadata_VorbisComment& comments = metadata->data.vorbis_comment;
        std::string value;
        for (FLAC__uint32 i = 0; i < comments.num_comments; ++i) {
            if (CommentValue(comments.comments[i], kRenderingSourceTag, &value)) rendering->source_ = value;
            // The last of repeated tags wins. Text without digits gives 0, the song's start; a
            // number too large becomes the largest value, which Open refuses.
            if (CommentValue(comments.comments[i], kRenderingLoopStartTag, &value))
                rendering->loopStart_ = std::strtoull(value.c_str(), nullptr, 10);
        }
    }
}

void SongRendering::TakeError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* self) {
    auto* rendering = static_cast<SongRendering*>(self);
    // The decoder may go on after an error to look for the next frame and report more; the first
    // report is kept as the cause.
    if (!rendering->damage_.empty()) return;
    switch (status) {
        case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH:
            rendering->damage_ = "a frame fails its checksum";
            break;
        case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER: rendering->damage_ = "a frame's header is damaged"; break;
        default: rendering->damage_ = "its frames are not where they belong"; break;
    }
}

FLAC__StreamDecoderWriteStatus SongRendering::TakeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                        const FLAC__int32* const buffer[], void* self) {
    auto* rendering = static_cast<SongRendering*>(self);
    unsigned count = frame->header.blocksize;
    std::vector<int16_t>& pending = rendering->pending_;
    // libFLAC gives one buffer for each channel; they are interleaved here. The old contents are
    // replaced, so Render decodes only once pending_ is used up.
    pending.resize(size_t(count) * 2);
    for (unsigned i = 0; i < count; ++i) {
        pending[2 * i] = static_cast<int16_t>(buffer[0][i]);
        pending[2 * i + 1] = static_cast<int16_t>(buffer[1][i]);
    }
    rendering->pendingAt_ = 0;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

bool SongRendering::SeekTo(uint64_t frame) {
    // Emptied before the seek, not after: libFLAC hands over the frames from the target on during
    // the seek itself, through TakeFrame, and clearing later would lose them.
    pending_.clear();
    pendingAt_ = 0;
    if (FLAC__stream_decoder_seek_absolute(decoder_, frame)) return true;
    if (damage_.empty()) damage_ = "it could not go back to its start";
    return false;
}

// A failed seek is not reported here but by the next Render, which returns false.
void SongRendering::Restart() {
    if (decoder_ != nullptr && damage_.empty()) SeekTo(0);
}

bool SongRendering::Render(int16_t* frames, int count, int channels, int volume) {
    // 255 gives a factor of exactly one, so a full volume is the rendering itself.
    const int32_t factor = (std::clamp(volume, 0, 255) * 65536 + 127) / 255;
    int done = 0;
    int stepsWithoutSound = 0;
    while (done < count && decoder_ != nullptr && damage_.empty()) {
        if (pendingAt_ == pending_.size()) {
            // A file cut short after its header would loop for good on nothing.
            if (++stepsWithoutSound > kStepsWithoutSound) {
                damage_ = "it holds no sound where its header says";
                break;
            }
            if (FLAC__stream_decoder_get_state(decoder_) == FLAC__STREAM_DECODER_END_OF_STREAM) {
                if (!SeekTo(loopStart_)) break;
                continue;
            }
            pending_.clear();
            pendingAt_ = 0;
            if (!FLAC__stream_decoder_process_single(decoder_) && damage_.empty())
                damage_ = FLAC__stream_decoder_get_resolved_state_string(decoder_);
            continue;
        }
        stepsWithoutSound = 0;
        // Samples to frames: with 512 samples left and 1024 frames wanted, this takes 256, and the
        // next round decodes more.
        size_t take = std::min(size_t(count - done), (pending_.size() - pendingAt_) / 2);
        int16_t* out = frames + long(done) * channels;
        const int16_t* in = pending_.data() + pendingAt_;
        for (size_t i = 0; i < take; ++i, out += channels, in += 2) {
            // Adding half before the shift rounds to the nearest: volume 128 gives a factor of
            // 32897, and a sample of 1000 becomes 502. Even -32768 at full volume, a product of
            // -2147483648, fits 32 bits.
            out[0] = static_cast<int16_t>((in[0] * factor + 32768) >> 16);
            out[1] = static_cast<int16_t>((in[1] * factor + 32768) >> 16);
        }
        pendingAt_ += take * 2;
        done += int(take);
    }
    // Frames are left here only when no file is open or it is damaged; channels past the second
    // stay as they were.
    for (int16_t* out = frames + long(done) * channels; done < count; ++done, out += channels) out[0] = out[1] = 0;
    return damage_.empty();
}
