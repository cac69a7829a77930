/*
 * Turns interleaved 16-bit frames held in memory into one complete Ogg Vorbis stream, also in
 * memory. The settings are checked first, then three header packets go out, then the sound is fed
 * in blocks of at most 4096 frames, each passing through analysis, bitrate management and Ogg
 * packing before the next is taken. Pages are appended to the caller's string as they fill, and
 * the rest is flushed at the end.
 */
#include "vorbis_encoding.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

// Frames handed to the encoder at a time.
constexpr long kEncodeFrames = 4096;

// The encoder's state, released however the encoding ends.
struct VorbisEncoder {
    vorbis_info info;
    vorbis_comment comments;
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Set once the analysis, block and stream states are initialised; before that the destructor
    // must clear only the info and the comments.
    bool started = false;
    VorbisEncoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comments);
    }
    ~VorbisEncoder() {
        if (started) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comments);
        vorbis_info_clear(&info);
    }
};

void AppendPage(const ogg_page& page, std::string* bytes) {
    bytes->append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    bytes->append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

}  // namespace

bool EncodeVorbis(const std::vector<int16_t>& frames, int channels, int rate, float quality, const VorbisTags& tags,
                  int serial, std::string* bytes, std::string* why) {
    bytes->clear();
    VorbisEncoder encoder;
    // libvorbis takes quality from -0.1 to 1, so 5 becomes 0.5. A channel count below one is
    // refused here, before it can divide the sample count further down.
    if (channels < 1 || vorbis_encode_init_vbr(&encoder.info, channels, rate, quality / 10) != 0) {
        *why = "Vorbis has no encoding of " + std::to_string(channels) + " channels at " + std::to_string(rate) +
               " Hz and quality " + std::to_string(quality);
        return false;
    }
    for (const auto& [name, value] : tags) vorbis_comment_add_tag(&encoder.comments, name.c_str(), value.c_str());
    vorbis_analysis_init(&encoder.dsp, &encoder.info);
    vorbis_block_init(&encoder.dsp, &encoder.block);
    ogg_stream_init(&encoder.stream, serial);
    encoder.started = true;

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comments, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&encoder.stream, &header);
    ogg_stream_packetin(&encoder.stream, &commentHeader);
    ogg_stream_packetin(&encoder.stream, &codeHeader);
    ogg_page page;
    // The headers on pages of their own, as a decoder expects them.
    while (ogg_stream_flush(&encoder.stream, &page) != 0) AppendPage(page, bytes);

    const long total = long(frames.size()) / channels;
    // The last call, with no frames, tells the encoder the stream ends.
    for (long at = 0, take = 1; take > 0; at += take) {
        // With 10000 frames the takes are 4096, 4096, 1808 and 0, and the 0 still reaches
        // vorbis_analysis_wrote before the loop ends.
        take = std::min(kEncodeFrames, total - at);
        if (take > 0) {
            float** buffer = vorbis_analysis_buffer(&encoder.dsp, int(take));
            // Vorbis wants one float array for each channel, from -1 to 1: -32768 becomes -1 and
            // 16384 becomes 0.5.
            for (long i = 0; i < take; ++i)
                for (int channel = 0; channel < channels; ++channel)
                    buffer[channel][i] = float(frames[size_t((at + i) * channels + channel)]) / 32768.0f;
        }
        vorbis_analysis_wrote(&encoder.dsp, int(take));
        while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1) {
            vorbis_analysis(&encoder.block, nullptr);
            vorbis_bitrate_addblock(&encoder.block);
            ogg_packet packet;
            // A block may yield no packet yet, so whatever is ready is drained before the next
            // block.
            while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet) == 1) {
                ogg_stream_packetin(&encoder.stream, &packet);
                while (ogg_stream_pageout(&encoder.stream, &page) != 0) AppendPage(page, bytes);
            }
        }
    }
    while (ogg_stream_flush(&encoder.stream, &page) != 0) AppendPage(page, bytes);
    return true;
}
