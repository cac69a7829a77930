#include "sdl_picture_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// 8.8 fixed point: a blend weight of 256 would be the whole of the second sample.
constexpr int kWeightOne = 256;

// The column weights are kept times 128, as the vector blends take them.
constexpr int kWeightScale = 128;

// The widest loops widen a row eight output pixels at a time.
constexpr int kGroupWidth = 8;

// Where output cell i of count samples a source of size cells, from its
// centre: the first source cell and, in 1/256ths, how far it is towards the next.
void LinearSample(int i, int count, int size, int* first, uint16_t* weight) {
    int64_t position = (int64_t(2 * i + 1) * size * kWeightOne) / (2 * int64_t(count)) - kWeightOne / 2;
    position = std::max<int64_t>(position, 0);
    int cell = int(position / kWeightOne);
    if (cell >= size - 1) {
        *first = size - 1;
        *weight = 0;
        return;
    }
    *first = cell;
    *weight = uint16_t(position % kWeightOne);
}

int NearestSample(int i, int count, int size) {
    return std::min(size - 1, int((int64_t(2 * i + 1) * size) / (2 * int64_t(count))));
}

// The loops below run over every pixel of every frame. Their plain versions
// are the reference every vector version matches bit for bit, and the SSE2
// versions hand them the last few pixels of a row; the AVX2 ones work in
// whole groups of eight and keep only a last group's real pixels.

void ConvertPixels(const uint16_t* __restrict source, uint32_t* __restrict out, int count,
                   sdl_host::PixelFormat32 format) {
    const uint32_t redShift = uint32_t(format.redShift), greenShift = uint32_t(format.greenShift),
                   blueShift = uint32_t(format.blueShift), fixedBits = format.fixedBits;
    for (int i = 0; i < count; ++i) {
        uint32_t pixel = source[i];
        uint32_t red = pixel >> 11, green = (pixel >> 5) & 63, blue = pixel & 31;
        // Each channel's top bits repeat in its low bits, so white stays 255.
        red = (red << 3) | (red >> 2);
        green = (green << 2) | (green >> 4);
        blue = (blue << 3) | (blue >> 2);
        out[i] = (red << redShift) | (green << greenShift) | (blue << blueShift) | fixedBits;
    }
}

void GatherPixels(const uint32_t* __restrict row, const int* __restrict columns, uint32_t* __restrict out, int count) {
    for (int i = 0; i < count; ++i) out[i] = row[columns[i]];
}

// A pixel's four byte channels blended two at a time, in the two 16-bit
// halves of one 32-bit word: no blend exceeds 255 * 256, so neither half
// carries into the other, and the result is the bytewise blend.
inline uint32_t BlendPixel(uint32_t first, uint32_t second, uint32_t weight) {
    constexpr uint32_t kAlternateBytes = 0x00FF00FFu;
    uint32_t keep = uint32_t(kWeightOne) - weight;
    uint32_t even = (first & kAlternateBytes) * keep + (second & kAlternateBytes) * weight;
    uint32_t odd = ((first >> 8) & kAlternateBytes) * keep + ((second >> 8) & kAlternateBytes) * weight;
    return ((even >> 8) & kAlternateBytes) | (odd & ~kAlternateBytes);
}

// A row widened: each output pixel blends the two picture pixels beside its
// sample point, read together in one 64-bit load. The row holds one pixel past
// its end, so the last column's load stays inside it. Each column's scaled
// weight is repeated in the four 16-bit lanes of its entry, one per channel,
// as the vector versions take it.
void BlendNeighbours(const uint32_t* __restrict row, const int* __restrict columns, const uint64_t* __restrict weights,
                     uint32_t* __restrict out, int count) {
    for (int i = 0; i < count; ++i) {
        uint64_t pair;
        std::memcpy(&pair, row + columns[i], sizeof pair);
        out[i] = BlendPixel(uint32_t(pair), uint32_t(pair >> 32), uint32_t(weights[i] & 0xFFFF) / kWeightScale);
    }
}

// A widened row's columns first to end of the target; the widest loops take
// them in whole groups, so first is always a group's.
void WidenRow(const uint32_t* row, const sdl_host::WideningPlan& plan, uint32_t* wide, int first, int end) {
    BlendNeighbours(row, plan.columns.data() + first, plan.weights.data() + first, wide + first, end - first);
}

// The output rows that blend the same two wide rows, each by its own weight,
// pitch pixels apart: the rows of a scaling up share their picture rows.
struct RowRun {
    const uint32_t* first;
    const uint32_t* second;
    const uint16_t* weights;
    int rows;
    uint32_t* out;
    std::ptrdiff_t pitch;
    int count;
};

// Two wide rows blended into an output row, by one weight.
void BlendRows(const uint32_t* __restrict first, const uint32_t* __restrict second, uint32_t weight,
               uint32_t* __restrict out, int count) {
    for (int i = 0; i < count; ++i) out[i] = BlendPixel(first[i], second[i], weight);
}

template <void (*blendRow)(const uint32_t*, const uint32_t*, uint32_t, uint32_t*, int)>
void BlendEachRow(const RowRun& run) {
    for (int row = 0; row < run.rows; ++row)
        blendRow(run.first, run.second, run.weights[row], run.out + row * run.pitch, run.count);
}

#if defined(__SSE2__) && defined(__GNUC__)

// The vector versions hold each channel in a 16-bit lane and blend it as
// BlendPixel does, (first * (256 - weight) + second * weight) >> 8, which is
// first + floor((second - first) * weight / 256): one multiply, the high half
// of twice the difference (at most 510 either way) by the weight times
// kWeightScale (at most 32 640), both of which a signed 16-bit lane holds.

inline __m128i BlendChannels(__m128i first, __m128i second, __m128i scaledWeight) {
    __m128i difference = _mm_sub_epi16(second, first);
    return _mm_add_epi16(first, _mm_mulhi_epi16(_mm_add_epi16(difference, difference), scaledWeight));
}

// Four RGB565 pixels, one in each 32-bit lane, widened to 8-bit channels and
// placed in the framebuffer's order.
inline __m128i ConvertLanes(__m128i pixels, __m128i redShift, __m128i greenShift, __m128i blueShift,
                            __m128i fixedBits) {
    __m128i red = _mm_srli_epi32(pixels, 11);
    __m128i green = _mm_and_si128(_mm_srli_epi32(pixels, 5), _mm_set1_epi32(63));
    __m128i blue = _mm_and_si128(pixels, _mm_set1_epi32(31));
    red = _mm_or_si128(_mm_slli_epi32(red, 3), _mm_srli_epi32(red, 2));
    green = _mm_or_si128(_mm_slli_epi32(green, 2), _mm_srli_epi32(green, 4));
    blue = _mm_or_si128(_mm_slli_epi32(blue, 3), _mm_srli_epi32(blue, 2));
    return _mm_or_si128(_mm_or_si128(_mm_sll_epi32(red, redShift), _mm_sll_epi32(green, greenShift)),
                        _mm_or_si128(_mm_sll_epi32(blue, blueShift), fixedBits));
}

void ConvertPixelsSse2(const uint16_t* __restrict source, uint32_t* __restrict out, int count,
                       sdl_host::PixelFormat32 format) {
    const __m128i redShift = _mm_cvtsi32_si128(format.redShift), greenShift = _mm_cvtsi32_si128(format.greenShift),
                  blueShift = _mm_cvtsi32_si128(format.blueShift),
                  fixedBits = _mm_set1_epi32(int32_t(format.fixedBits)), zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         ConvertLanes(_mm_unpacklo_epi16(pixels, zero), redShift, greenShift, blueShift, fixedBits));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4),
                         ConvertLanes(_mm_unpackhi_epi16(pixels, zero), redShift, greenShift, blueShift, fixedBits));
    }
    ConvertPixels(source + i, out + i, count - i, format);
}

// Two output pixels from their pairs of picture pixels: the first pixels'
// channels blended with the second pixels' by each column's weight.
inline __m128i BlendPairs(const uint32_t* row, const int* columns, const uint64_t* weights) {
    __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + columns[0]));
    __m128i second = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + columns[1]));
    // The left pixels of both pairs, then the right ones.
    __m128i lefts_rights = _mm_unpacklo_epi32(first, second);
    __m128i zero = _mm_setzero_si128();
    return BlendChannels(_mm_unpacklo_epi8(lefts_rights, zero), _mm_unpackhi_epi8(lefts_rights, zero),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)));
}

void BlendNeighboursSse2(const uint32_t* __restrict row, const int* __restrict columns,
                         const uint64_t* __restrict weights, uint32_t* __restrict out, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i blended = _mm_packus_epi16(BlendPairs(row, columns + i, weights + i),
                                           BlendPairs(row, columns + i + 2, weights + i + 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), blended);
    }
    BlendNeighbours(row, columns + i, weights + i, out + i, count - i);
}

void WidenRowSse2(const uint32_t* row, const sdl_host::WideningPlan& plan, uint32_t* wide, int first, int end) {
    BlendNeighboursSse2(row, plan.columns.data() + first, plan.weights.data() + first, wide + first, end - first);
}

// The framebuffer is written once a frame and read next by the window
// system, not by this process: rows that start on a whole vector go straight
// to memory with streaming stores, past the cache, without first reading each
// line in. DrawLinear fences them before the picture is handed on.
template <size_t kVectorBytes>
bool StartsOnVector(const uint32_t* out) {
    return reinterpret_cast<uintptr_t>(out) % kVectorBytes == 0;
}

void BlendRowsSse2(const uint32_t* __restrict first, const uint32_t* __restrict second, uint32_t weight,
                   uint32_t* __restrict out, int count) {
    const __m128i weights = _mm_set1_epi16(int16_t(weight * kWeightScale)), zero = _mm_setzero_si128();
    const bool streams = StartsOnVector<sizeof(__m128i)>(out);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
        __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + i));
        __m128i low = BlendChannels(_mm_unpacklo_epi8(upper, zero), _mm_unpacklo_epi8(lower, zero), weights);
        __m128i high = BlendChannels(_mm_unpackhi_epi8(upper, zero), _mm_unpackhi_epi8(lower, zero), weights);
        __m128i* vector = reinterpret_cast<__m128i*>(out + i);
        if (streams)
            _mm_stream_si128(vector, _mm_packus_epi16(low, high));
        else
            _mm_storeu_si128(vector, _mm_packus_epi16(low, high));
    }
    BlendRows(first + i, second + i, weight, out + i, count - i);
}

#define ORVANE_AVX2 __attribute__((target("avx2")))

ORVANE_AVX2 inline __m256i DoubledDifference(__m256i first, __m256i second) {
    __m256i difference = _mm256_sub_epi16(second, first);
    return _mm256_add_epi16(difference, difference);
}

ORVANE_AVX2 inline __m256i BlendByDifference(__m256i first, __m256i doubledDifference, __m256i scaledWeight) {
    return _mm256_add_epi16(first, _mm256_mulhi_epi16(doubledDifference, scaledWeight));
}

ORVANE_AVX2 inline __m256i BlendChannelsAvx2(__m256i first, __m256i second, __m256i scaledWeight) {
    return BlendByDifference(first, DoubledDifference(first, second), scaledWeight);
}

ORVANE_AVX2 void ConvertPixelsAvx2(const uint16_t* __restrict source, uint32_t* __restrict out, int count,
                                   sdl_host::PixelFormat32 format) {
    const __m128i redShift = _mm_cvtsi32_si128(format.redShift), greenShift = _mm_cvtsi32_si128(format.greenShift),
                  blueShift = _mm_cvtsi32_si128(format.blueShift);
    const __m256i fixedBits = _mm256_set1_epi32(int32_t(format.fixedBits));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i pixels = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
        __m256i red = _mm256_srli_epi32(pixels, 11);
        __m256i green = _mm256_and_si256(_mm256_srli_epi32(pixels, 5), _mm256_set1_epi32(63));
        __m256i blue = _mm256_and_si256(pixels, _mm256_set1_epi32(31));
        red = _mm256_or_si256(_mm256_slli_epi32(red, 3), _mm256_srli_epi32(red, 2));
        green = _mm256_or_si256(_mm256_slli_epi32(green, 2), _mm256_srli_epi32(green, 4));
        blue = _mm256_or_si256(_mm256_slli_epi32(blue, 3), _mm256_srli_epi32(blue, 2));
        __m256i converted =
            _mm256_or_si256(_mm256_or_si256(_mm256_sll_epi32(red, redShift), _mm256_sll_epi32(green, greenShift)),
                            _mm256_or_si256(_mm256_sll_epi32(blue, blueShift), fixedBits));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), converted);
    }
    ConvertPixels(source + i, out + i, count - i, format);
}

// The widest loops keep a widened row with a 16-bit lane per channel, each
// group of eight pixels in two registers, pixels 0, 1, 4, 5 in the first and
// 2, 3, 6, 7 in the second: the row blend's pack, which works within each
// 128-bit half, puts them back in order, and nothing is unpacked twice.
ORVANE_AVX2 void WidenRowAvx2(const uint32_t* row, const sdl_host::WideningPlan& plan, uint32_t* wide, int first,
                              int end) {
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1);
    const size_t groups = size_t(end + kGroupWidth - 1) / kGroupWidth;
    for (size_t group = size_t(first) / kGroupWidth; group < groups; ++group) {
        const uint32_t* first = row + plan.groupFirsts[group];
        __m256i offsets =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.groupOffsets.data() + group * kGroupWidth));
        __m256i lefts, rights;
        if (plan.groupsFitOneLoad) {
            __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
            lefts = _mm256_permutevar8x32_epi32(pixels, offsets);
            rights = _mm256_permutevar8x32_epi32(pixels, _mm256_add_epi32(offsets, one));
        } else {
            const int* base = reinterpret_cast<const int*>(first);
            lefts = _mm256_i32gather_epi32(base, offsets, 4);
            rights = _mm256_i32gather_epi32(base, _mm256_add_epi32(offsets, one), 4);
        }
        const __m256i* weights = reinterpret_cast<const __m256i*>(plan.groupWeights.data() + group * kGroupWidth);
        __m256i* out = reinterpret_cast<__m256i*>(wide + group * 2 * kGroupWidth);
        _mm256_storeu_si256(out, BlendChannelsAvx2(_mm256_unpacklo_epi8(lefts, zero),
                                                   _mm256_unpacklo_epi8(rights, zero), _mm256_loadu_si256(weights)));
        _mm256_storeu_si256(out + 1,
                            BlendChannelsAvx2(_mm256_unpackhi_epi8(lefts, zero), _mm256_unpackhi_epi8(rights, zero),
                                              _mm256_loadu_si256(weights + 1)));
    }
}

// A group's two wide rows are read and their difference taken once for
// every output row of the run, a few rows at a time.
constexpr int kRunRowsAtOnce = 4;

ORVANE_AVX2 void BlendRunAvx2(const RowRun& run) {
    const int whole = run.count / kGroupWidth, rest = run.count - whole * kGroupWidth;
    const int groups = whole + (rest > 0 ? 1 : 0);
    for (int done = 0; done < run.rows; done += kRunRowsAtOnce) {
        const int rows = std::min(kRunRowsAtOnce, run.rows - done);
        __m256i weights[kRunRowsAtOnce];
        bool streams[kRunRowsAtOnce];
        for (int row = 0; row < rows; ++row) {
            weights[row] = _mm256_set1_epi16(int16_t(run.weights[done + row] * kWeightScale));
            streams[row] = StartsOnVector<sizeof(__m256i)>(run.out + (done + row) * run.pitch);
        }
        for (int group = 0; group < groups; ++group) {
            const __m256i* upper = reinterpret_cast<const __m256i*>(run.first + group * 2 * kGroupWidth);
            const __m256i* lower = reinterpret_cast<const __m256i*>(run.second + group * 2 * kGroupWidth);
            const __m256i outer = _mm256_loadu_si256(upper), inner = _mm256_loadu_si256(upper + 1);
            const __m256i outerDifference = DoubledDifference(outer, _mm256_loadu_si256(lower));
            const __m256i innerDifference = DoubledDifference(inner, _mm256_loadu_si256(lower + 1));
            for (int row = 0; row < rows; ++row) {
                __m256i pixels = _mm256_packus_epi16(BlendByDifference(outer, outerDifference, weights[row]),
                                                     BlendByDifference(inner, innerDifference, weights[row]));
                uint32_t* out = run.out + (done + row) * run.pitch + group * kGroupWidth;
                if (group < whole) {
                    if (streams[row])
                        _mm256_stream_si256(reinterpret_cast<__m256i*>(out), pixels);
                    else
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), pixels);
                    continue;
                }
                uint32_t last[kGroupWidth];
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(last), pixels);
                std::memcpy(out, last, size_t(rest) * sizeof(uint32_t));
            }
        }
    }
}

#undef ORVANE_AVX2
#define ORVANE_VECTOR_PATHS 1
#endif

}  // namespace

namespace sdl_host {

// The scaler's hot loops, in the versions of one path.
struct ScalerLoops {
    void (*convert)(const uint16_t*, uint32_t*, int, PixelFormat32);
    void (*widenRow)(const uint32_t*, const WideningPlan&, uint32_t*, int, int);
    void (*blendRun)(const RowRun&);
    // The words a widened row keeps per pixel.
    int wideWords;
};

namespace {

const ScalerLoops kPlainLoops{ConvertPixels, WidenRow, BlendEachRow<BlendRows>, 1};
#ifdef ORVANE_VECTOR_PATHS
const ScalerLoops kSse2Loops{ConvertPixelsSse2, WidenRowSse2, BlendEachRow<BlendRowsSse2>, 1};
const ScalerLoops kAvx2Loops{ConvertPixelsAvx2, WidenRowAvx2, BlendRunAvx2, 2};
#endif

const ScalerLoops* LoopsOf(VectorPath path) {
#ifdef ORVANE_VECTOR_PATHS
    if (path == VectorPath::Avx2) return &kAvx2Loops;
    if (path == VectorPath::Sse2) return &kSse2Loops;
#endif
    (void)path;
    return &kPlainLoops;
}

// The widest loops' groups of columns, filled out to whole groups with the
// row's last column at no weight.
void PlanGroups(WideningPlan* plan, size_t groups) {
    constexpr int kBlendOrder[kGroupWidth] = {0, 1, 4, 5, 2, 3, 6, 7};
    plan->groupFirsts.assign(groups, 0);
    plan->groupOffsets.assign(groups * kGroupWidth, 0);
    plan->groupWeights.assign(groups * kGroupWidth, 0);
    const size_t width = plan->columns.size();
    for (size_t group = 0; group < groups; ++group) {
        const size_t start = group * kGroupWidth;
        const int first = plan->columns[start];
        plan->groupFirsts[group] = first;
        for (int i = 0; i < kGroupWidth; ++i) {
            size_t x = std::min(start + size_t(i), width - 1);
            int offset = plan->columns[x] - first;
            plan->groupOffsets[start + size_t(i)] = offset;
            if (offset + 1 >= kGroupWidth) plan->groupsFitOneLoad = false;
            if (start + size_t(kBlendOrder[i]) < width)
                plan->groupWeights[start + size_t(i)] = plan->weights[start + size_t(kBlendOrder[i])];
        }
    }
}

// The first of count indices where a test holds that, once it holds, holds
// for every index after: the samples only ever move on along the picture.
template <typename Holds>
int FirstWhere(int count, Holds holds) {
    int low = 0, high = count;
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (holds(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

}  // namespace

std::vector<VectorPath> AvailableVectorPaths() {
    std::vector<VectorPath> paths{VectorPath::Plain};
#ifdef ORVANE_VECTOR_PATHS
    paths.push_back(VectorPath::Sse2);
    if (__builtin_cpu_supports("avx2")) paths.push_back(VectorPath::Avx2);
#endif
    return paths;
}

PictureScaler::PictureScaler() : PictureScaler(AvailableVectorPaths().back()) {}

PictureScaler::PictureScaler(VectorPath path) : loops_(LoopsOf(path)) {}

PictureRect PlacePicture(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight, Scaling scaling) {
    if (scaling == Scaling::Stretch) return PictureRect{0, 0, outputWidth, outputHeight};
    if (scaling == Scaling::Integer) {
        int multiple = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
        if (multiple >= 1) {
            int width = pictureWidth * multiple, height = pictureHeight * multiple;
            return PictureRect{(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
        }
    }
    int64_t width = outputWidth, height = outputHeight;
    // Whichever side of the output is the tighter fit sets the scale; the other
    // is rounded to the nearest pixel.
    if (int64_t(outputWidth) * pictureHeight > int64_t(outputHeight) * pictureWidth)
        width = (int64_t(outputHeight) * pictureWidth * 2 + pictureHeight) / (2 * int64_t(pictureHeight));
    else
        height = (int64_t(outputWidth) * pictureHeight * 2 + pictureWidth) / (2 * int64_t(pictureWidth));
    return PictureRect{int((outputWidth - width) / 2), int((outputHeight - height) / 2), int(width), int(height)};
}

bool SamplesNearest(const PictureRect& target, int pictureWidth, int pictureHeight, Scaling scaling,
                    Filtering filtering) {
    if (filtering == Filtering::Nearest) return true;
    bool wholeMultiple = target.width % pictureWidth == 0 && target.height % pictureHeight == 0 &&
                         target.width / pictureWidth == target.height / pictureHeight;
    return wholeMultiple && (scaling == Scaling::Integer || target.width == pictureWidth);
}

void PictureScaler::Configure(int pictureWidth, int pictureHeight, const PictureRect& target, bool nearest,
                              const PixelFormat32& format) {
    pictureWidth_ = pictureWidth;
    pictureHeight_ = pictureHeight;
    target_ = target;
    nearest_ = nearest;
    format_ = format;
    size_t width = size_t(std::max(target.width, 0)), height = size_t(std::max(target.height, 0));
    widening_ = WideningPlan{};
    widening_.width = int(width);
    widening_.columns.assign(width, 0);
    widening_.weights.assign(width, 0);
    rows_.assign(height, 0);
    rowWeights_.assign(height, 0);
    for (size_t x = 0; x < width; ++x) {
        if (nearest) {
            widening_.columns[x] = NearestSample(int(x), int(width), pictureWidth);
            continue;
        }
        uint16_t weight = 0;
        LinearSample(int(x), int(width), pictureWidth, &widening_.columns[x], &weight);
        widening_.weights[x] = uint64_t(weight * kWeightScale) * 0x0001000100010001u;
    }
    for (size_t y = 0; y < height; ++y) {
        if (nearest)
            rows_[y] = NearestSample(int(y), int(height), pictureHeight);
        else
            LinearSample(int(y), int(height), pictureHeight, &rows_[y], &rowWeights_[y]);
    }
    const size_t groups = (width + kGroupWidth - 1) / kGroupWidth;
    if (!nearest && width > 0) PlanGroups(&widening_, groups);
    // Room past the row's end for the edge pixel and a whole group's load.
    convertedRow_.assign(size_t(pictureWidth) + kGroupWidth, 0);
    // Room for a group of 16-bit channels, four words a pixel, per eight pixels.
    for (auto& row : wideRows_) row.assign(groups * 2 * kGroupWidth, 0);
    wideRowSource_[0] = wideRowSource_[1] = -1;
}

PictureScaler::Span PictureScaler::ColumnsOf(const PictureRect& part) const {
    const int width = widening_.width;
    const int* columns = widening_.columns.data();
    const uint64_t* weights = widening_.weights.data();
    // A column reads its sample and, when it weighs it at all, the one after.
    Span span{FirstWhere(width, [&](int x) { return columns[x] + (weights[x] != 0 ? 1 : 0) >= part.x; }),
              FirstWhere(width, [&](int x) { return columns[x] >= part.x + part.width; })};
    if (span.first >= span.end) return Span{0, 0};
    if (!nearest_) {
        span.first -= span.first % kGroupWidth;
        span.end = std::min(width, (span.end + kGroupWidth - 1) / kGroupWidth * kGroupWidth);
    }
    return span;
}

PictureScaler::Span PictureScaler::RowsOf(const PictureRect& part) const {
    const int height = target_.height;
    Span span{
        FirstWhere(height, [&](int y) { return rows_[size_t(y)] + (rowWeights_[size_t(y)] != 0 ? 1 : 0) >= part.y; }),
        FirstWhere(height, [&](int y) { return rows_[size_t(y)] >= part.y + part.height; })};
    return span.first < span.end ? span : Span{0, 0};
}

PictureRect PictureScaler::OutputOf(const PictureRect& part) const {
    if (target_.width <= 0 || target_.height <= 0) return PictureRect{target_.x, target_.y, 0, 0};
    Span columns = ColumnsOf(part), rows = RowsOf(part);
    if (columns.first == columns.end || rows.first == rows.end) return PictureRect{target_.x, target_.y, 0, 0};
    return PictureRect{target_.x + columns.first, target_.y + rows.first, columns.end - columns.first,
                       rows.end - rows.first};
}

void PictureScaler::ConvertRow(const uint16_t* source, uint32_t* out, int first, int end) const {
    loops_->convert(source + first, out + first, end - first, format_);
}

void PictureScaler::Draw(const uint16_t* picture, uint32_t* output, int pitch) {
    DrawPart(picture, output, pitch, PictureRect{0, 0, pictureWidth_, pictureHeight_});
}

PictureRect PictureScaler::DrawPart(const uint16_t* picture, uint32_t* output, int pitch, const PictureRect& part) {
    PictureRect drawn = OutputOf(part);
    if (drawn.width == 0 || drawn.height == 0) return drawn;
    Span columns{drawn.x - target_.x, drawn.x - target_.x + drawn.width};
    Span rows{drawn.y - target_.y, drawn.y - target_.y + drawn.height};
    if (nearest_)
        DrawNearest(picture, output, pitch, columns, rows);
    else
        DrawLinear(picture, output, pitch, columns, rows);
    return drawn;
}

void PictureScaler::DrawNearest(const uint16_t* picture, uint32_t* output, int pitch, Span columns, Span rows) {
    const size_t rowBytes = size_t(columns.end - columns.first) * sizeof(uint32_t);
    const bool oneToOne = target_.width == pictureWidth_;
    const int* sampled = widening_.columns.data();
    for (int y = rows.first; y < rows.end; ++y) {
        uint32_t* out = output + std::ptrdiff_t(target_.y + y) * pitch + target_.x;
        int row = rows_[size_t(y)];
        // A row repeated by the scaling is copied from the one above.
        if (y > rows.first && row == rows_[size_t(y) - 1]) {
            std::memcpy(out + columns.first, out + columns.first - pitch, rowBytes);
            continue;
        }
        const uint16_t* source = picture + std::ptrdiff_t(row) * pictureWidth_;
        if (oneToOne) {
            ConvertRow(source, out, columns.first, columns.end);
            continue;
        }
        ConvertRow(source, convertedRow_.data(), sampled[columns.first], sampled[columns.end - 1] + 1);
        GatherPixels(convertedRow_.data(), sampled + columns.first, out + columns.first, columns.end - columns.first);
    }
}

const uint32_t* PictureScaler::WideRow(const uint16_t* picture, int row, Span columns) {
    // The two rows an output row blends are neighbours, so one is odd and one
    // even: each has a slot of its own and neither pushes out the other.
    int slot = row & 1;
    std::vector<uint32_t>& wide = wideRows_[slot];
    if (wideRowSource_[slot] == row) return wide.data();
    wideRowSource_[slot] = row;
    // The picture's columns those output columns sample, and each one's right neighbour.
    const int first = widening_.columns[size_t(columns.first)];
    const int end = std::min(pictureWidth_, widening_.columns[size_t(columns.end) - 1] + 2);
    ConvertRow(picture + std::ptrdiff_t(row) * pictureWidth_, convertedRow_.data(), first, end);
    // The last pixel stands in for its own right neighbour: the picture's edge
    // blends with nothing outside it.
    if (end == pictureWidth_) convertedRow_[size_t(pictureWidth_)] = convertedRow_[size_t(pictureWidth_) - 1];
    loops_->widenRow(convertedRow_.data(), widening_, wide.data(), columns.first, columns.end);
    return wide.data();
}

void PictureScaler::DrawLinear(const uint16_t* picture, uint32_t* output, int pitch, Span columns, Span rows) {
    // The widened rows kept are another part's, or last frame's picture.
    wideRowSource_[0] = wideRowSource_[1] = -1;
    const std::ptrdiff_t wideStart = std::ptrdiff_t(columns.first) * loops_->wideWords;
    for (int y = rows.first; y < rows.end;) {
        const int row = rows_[size_t(y)];
        int run = 1;
        while (y + run < rows.end && rows_[size_t(y) + size_t(run)] == row) ++run;
        const uint16_t* weights = rowWeights_.data() + y;
        const uint32_t* upper = WideRow(picture, row, columns);
        // Rows on a picture row take it whole, through the blend that turns
        // each path's wide row into pixels.
        const bool onRow = std::all_of(weights, weights + run, [](uint16_t weight) { return weight == 0; });
        const uint32_t* lower = onRow ? upper : WideRow(picture, std::min(row + 1, pictureHeight_ - 1), columns);
        uint32_t* out = output + std::ptrdiff_t(target_.y + y) * pitch + target_.x + columns.first;
        loops_->blendRun(
            RowRun{upper + wideStart, lower + wideStart, weights, run, out, pitch, columns.end - columns.first});
        y += run;
    }
#ifdef ORVANE_VECTOR_PATHS
    // The vector loops' streaming stores are ordered only by a fence: the
    // window system reads the framebuffer once this returns.
    _mm_sfence();
#endif
}

}  // namespace sdl_host
