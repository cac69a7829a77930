#include "sdl_song_rendering.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_path.h"
#include "text_fields.h"

namespace {

// Decoding steps that may pass without a frame: the end of the stream, the
// seek back to the loop's start, and the block found there.
constexpr int kStepsWithoutSound = 4;
// Bytes decoded at a time: 1024 stereo frames.
constexpr size_t kBlockBytes = 4096;

// 64-bit FNV-1a: a song changed by a player gives another source, which is
// all it must do; nothing here is kept secret or trusted.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

const char* kSoundFontPart = ", soundfont ";

// A source without its soundfont takes a rendering made on any.
bool SourceMatches(const std::string& named, const std::string& wanted) {
    if (named == wanted) return true;
    return wanted.find(kSoundFontPart) == std::string::npos && named.rfind(wanted + kSoundFontPart, 0) == 0;
}

// The value of the first NAME=value comment of the stream's first link, or
// nothing.
bool CommentValue(OggVorbis_File* vorbis, const char* name, std::string* value) {
    vorbis_comment* comments = ov_comment(vorbis, 0);
    if (comments == nullptr) return false;
    char* found = vorbis_comment_query(comments, name, 0);
    if (found == nullptr) return false;
    *value = found;
    return true;
}

// Reads a tag's frame number within low..high; false names what is wrong.
bool FrameTag(OggVorbis_File* vorbis, const char* name, long long low, long long high, uint64_t* frame,
              std::string* why) {
    std::string text;
    long long value = 0;
    if (!CommentValue(vorbis, name, &text)) {
        *why = std::string("it does not carry its ") + name;
        return false;
    }
    if (!ParseInteger(text, false, 10, low, high, &value)) {
        *why = std::string("its ") + name + " " + QuoteField(text) + " is not a frame of it";
        return false;
    }
    *frame = uint64_t(value);
    return true;
}

}  // namespace

std::string RenderingSongSource(const std::vector<uint8_t>& songBytes) {
    char text[64];
    std::snprintf(text, sizeof text, "song %zu %016llx", songBytes.size(),
                  static_cast<unsigned long long>(Fnv1a(songBytes)));
    return text;
}

std::string RenderingSource(const std::vector<uint8_t>& songBytes, uint64_t soundFontBytes) {
    return RenderingSongSource(songBytes) + kSoundFontPart + std::to_string(soundFontBytes);
}

std::string RenderingPathFor(const std::string& songPath) {
    std::string rendering = PathStem(songPath) + ".ogg";
    return songPath.find('/') == std::string::npos ? rendering : JoinPath(PathFolder(songPath), rendering);
}

SongRendering::~SongRendering() { Close(); }

void SongRendering::Close() {
    if (vorbisOpen_) ov_clear(&vorbis_);
    vorbisOpen_ = false;
}

// The decoder reads the checked file, and only it, by offset.
size_t SongRendering::ReadBytes(void* into, size_t size, size_t count, void* self) {
    auto* rendering = static_cast<SongRendering*>(self);
    size_t got = 0;
    if (size == 0 || count == 0) return 0;
    if (!rendering->file_.ReadAt(rendering->fileAt_, static_cast<uint8_t*>(into), size * count, &got,
                                 &rendering->readFailure_)) {
        errno = EIO;
        return 0;
    }
    rendering->fileAt_ += got;
    return got / size;
}

int SongRendering::SeekBytes(void* self, ogg_int64_t offset, int whence) {
    auto* rendering = static_cast<SongRendering*>(self);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? int64_t(rendering->fileAt_)
                   : whence == SEEK_END ? int64_t(rendering->file_.Size())
                                        : -1;
    if (base < 0 || offset < -base || base + offset > int64_t(rendering->file_.Size())) return -1;
    rendering->fileAt_ = uint64_t(base + offset);
    return 0;
}

long SongRendering::TellBytes(void* self) { return long(static_cast<SongRendering*>(self)->fileAt_); }

bool SongRendering::Open(const std::string& path, const std::string& source, int sampleRate, std::string* why) {
    Close();
    damage_.clear();
    damaged_ = false;
    readFailure_.clear();
    fileAt_ = 0;
    if (!file_.Open(path, kLargestRendering, why)) return false;
    // Read ahead while the game loads, so that no buffer of the mixer's
    // waits for the disk when the song starts.
    file_.ReadAhead();
    const ov_callbacks callbacks = {&ReadBytes, &SeekBytes, nullptr, &TellBytes};
    int opened = ov_open_callbacks(this, &vorbis_, nullptr, 0, callbacks);
    // A failed opening clears the decoder itself.
    if (opened != 0) {
        *why = !readFailure_.empty() ? readFailure_ : "not an Ogg Vorbis file";
        return false;
    }
    vorbisOpen_ = true;
    sampleRate_ = sampleRate;
    if (!CheckStream(source, why)) {
        Close();
        return false;
    }
    pending_.assign(kBlockBytes / sizeof(int16_t), 0);
    pendingSize_ = pendingAt_ = 0;
    decodedTo_ = 0;
    return true;
}

// What the whole stream must be before a block of it plays: every link of
// the chain in stereo at the output's rate, made from the song, as long as
// it says (a file cut short ends early), with its loop inside it.
bool SongRendering::CheckStream(const std::string& source, std::string* why) {
    if (!ov_seekable(&vorbis_)) {
        *why = "its length can't be found";
        return false;
    }
    for (long link = 0; link < ov_streams(&vorbis_); ++link) {
        const vorbis_info* info = ov_info(&vorbis_, int(link));
        if (info == nullptr || info->channels != 2) {
            *why = link == 0 ? "it is not stereo" : "a later part of it is not stereo";
            return false;
        }
        if (info->rate != sampleRate_) {
            *why = link == 0 ? "it was made at another sample rate" : "a later part of it has another sample rate";
            return false;
        }
    }
    std::string named;
    if (!CommentValue(&vorbis_, kRenderingSourceTag, &named)) {
        *why = "it does not name the song it was made from";
        return false;
    }
    if (!SourceMatches(named, source)) {
        *why = "it was made from another song";
        return false;
    }
    ogg_int64_t total = ov_pcm_total(&vorbis_, -1);
    if (!FrameTag(&vorbis_, kRenderingLengthTag, 1, 1ll << 40, &totalFrames_, why)) return false;
    if (total < 0 || uint64_t(total) != totalFrames_) {
        *why = "it holds " + std::to_string(std::max<ogg_int64_t>(total, 0)) + " frames, not the " +
               std::to_string(totalFrames_) + " it says";
        return false;
    }
    return FrameTag(&vorbis_, kRenderingLoopStartTag, 0, total - 1, &loopStart_, why);
}

void SongRendering::SetDamage(const std::string& why) {
    if (damage_.empty()) damage_ = why;
    damaged_ = true;
}

// One block into pending_, checked against the stream's start; at the end
// of the stream, nothing.
bool SongRendering::DecodeBlock() {
    pendingSize_ = pendingAt_ = 0;
    int link = 0;
    long got = ov_read(&vorbis_, reinterpret_cast<char*>(pending_.data()), int(kBlockBytes), 0, 2, 1, &link);
    if (got == OV_HOLE) {
        SetDamage(!readFailure_.empty() ? readFailure_ : "a page of it is damaged");
        return false;
    }
    if (got < 0) {
        SetDamage(!readFailure_.empty() ? readFailure_ : "a block of it can't be decoded");
        return false;
    }
    if (got == 0) {
        if (decodedTo_ != totalFrames_) {
            SetDamage(!readFailure_.empty() ? readFailure_ : "it ends before its length");
            return false;
        }
        return true;
    }
    // A chain's later link may say other channels or another rate than the
    // first: its blocks would be read as what they are not.
    const vorbis_info* info = ov_info(&vorbis_, link);
    if (info == nullptr || info->channels != 2 || info->rate != sampleRate_ || got % 4 != 0) {
        SetDamage("a block of it is not stereo at its rate");
        return false;
    }
    pendingSize_ = size_t(got) / sizeof(int16_t);
    decodedTo_ += uint64_t(got) / 4;
    if (decodedTo_ > totalFrames_) {
        SetDamage("it runs past its length");
        return false;
    }
    return true;
}

bool SongRendering::SeekTo(uint64_t frame) {
    pendingSize_ = pendingAt_ = 0;
    if (ov_pcm_seek(&vorbis_, ogg_int64_t(frame)) == 0) {
        decodedTo_ = frame;
        return true;
    }
    SetDamage(!readFailure_.empty() ? readFailure_ : "it could not go back to its start");
    return false;
}

void SongRendering::Restart() {
    if (vorbisOpen_ && !damaged_) SeekTo(0);
}

bool SongRendering::Render(int16_t* frames, int count, int channels, int volume) {
    // 255 gives a factor of exactly one, so a full volume is the rendering itself.
    const int32_t factor = (std::clamp(volume, 0, 255) * 65536 + 127) / 255;
    int done = 0;
    int stepsWithoutSound = 0;
    while (done < count && vorbisOpen_ && !damaged_) {
        if (pendingAt_ == pendingSize_) {
            // A stream that gives no frames would loop for good on nothing.
            if (++stepsWithoutSound > kStepsWithoutSound) {
                SetDamage("it holds no sound where its header says");
                break;
            }
            if (decodedTo_ == totalFrames_) {
                if (!SeekTo(loopStart_)) break;
                continue;
            }
            if (!DecodeBlock()) break;
            continue;
        }
        stepsWithoutSound = 0;
        size_t take = std::min(size_t(count - done), (pendingSize_ - pendingAt_) / 2);
        int16_t* out = frames + long(done) * channels;
        const int16_t* in = pending_.data() + pendingAt_;
        for (size_t i = 0; i < take; ++i, out += channels, in += 2) {
            out[0] = static_cast<int16_t>((in[0] * factor + 32768) >> 16);
            out[1] = static_cast<int16_t>((in[1] * factor + 32768) >> 16);
        }
        pendingAt_ += take * 2;
        done += int(take);
    }
    for (int16_t* out = frames + long(done) * channels; done < count; ++done, out += channels) out[0] = out[1] = 0;
    return !damaged_;
}
