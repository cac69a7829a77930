// Bitmaps found by name, decoded at every common depth, copied onto surfaces,
// and refused without leftovers when the file is missing or damaged.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "ddraw.h"
#include "display/bitmap_surface.h"
#include "display/display.h"
#include "display/draw.h"
#include "game_fixture.h"
#include "gdi_objects.h"
#include "headless.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kCorner = 0xF81040;  // top-left strip: where a flipped decode shows first
// The four region colours differ from one another, so a decode that swaps two regions or shifts a
// strip's edge gives wrong pixels.
constexpr uint32_t kTop = 0x20C060;
constexpr uint32_t kLeft = 0x3050F8;
constexpr uint32_t kRest = 0xFCFCFC;

// Splits 0xRRGGBB into its channels. The red shift is not masked, so the top byte must be zero:
// 0xF81040 gives 0xF8, 0x10 and 0x40.
uint16_t Packed(uint32_t rgb) { return PackRgb565(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)); }

// 64 x 48, lopsided so that a picture read upside down or mirrored differs:
// a 12-row strip along the top and a 16-column strip along the left.
TestPicture LopsidedPicture(int colors) {
    TestPicture picture = SolidPicture(64, 48, kRest);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            bool top = y < 12, left = x < 16;
            // The order of the tests matters: the 16 x 12 corner lies in both strips, so it must
            // be picked before either strip alone.
            uint32_t color = top && left ? kCorner : top ? kTop : left ? kLeft : kRest;
            // Two colours only: the strips cross out each other where they meet.
            if (colors == 2) color = top != left ? kCorner : kRest;
            picture.pixels[size_t(y) * 64 + size_t(x)] = color;
        }
    return picture;
}

// Each call encodes afresh, so a test can damage one field of its copy while the rest stays valid.
// A row is 64 * 3 = 192 bytes, already a multiple of four, so there is no padding and the pixels
// take 9216 bytes.
std::vector<uint8_t> ValidBmp24() { return EncodeBmp(LopsidedPicture(4), 24, false); }

// Overwrites four bytes in little-endian order, as BMP headers store them: 100000 is 0x000186A0
// and goes in as A0 86 01 00. The caller must make sure that at + 3 lies inside the vector.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

class BitmapTest : public GameTest {
protected:
    // The base fixture goes first because DisplayInit needs hwnd_. A failed assertion here leaves
    // cwd_ null and skips the test body, but TearDown still runs, where resetting a null pointer
    // does nothing.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_EQ(DisplayInit(800, 600, 16, hwnd_), 0);
        // The tests pass relative names such as bitmaps\pattern.bmp, which therefore resolve
        // inside this test's own scratch directory.
        cwd_ = std::make_unique<WorkingDirectory>(scratch_.path());
    }
    void TearDown() override {
        // Let go of the working directory while scratch_ still exists and before the base fixture
        // takes its own state down.
        cwd_.reset();
        GameTest::TearDown();
    }
    // Loads a bitmap without going through a surface, for tests that call CopyBitmapToSurface
    // themselves. Zero sizes without LR_DEFAULTSIZE keep the file's own dimensions. The caller
    // owns the handle and must pass it to DeleteObject.
    static HBITMAP LoadFileBitmap(const char* name) {
        return static_cast<HBITMAP>(
            LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    }

    ScratchDir scratch_;
    // Declared after scratch_ so that it is destroyed first, even if TearDown never reset it.
    std::unique_ptr<WorkingDirectory> cwd_;
};

struct DepthCase {
    int bitsPerPixel;
    bool topDown;
    // Handed to LopsidedPicture, where 2 selects the two-colour pattern, the most that one bit per
    // pixel can hold.
    int colors;
};

// Mixing in the parameter interface keeps BitmapTest's SetUp and TearDown, so each depth starts
// with a fresh display and scratch directory.
class BitmapDepthTest : public BitmapTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(BitmapDepthTest, GivesASurfaceOfTheBitmapsSizeWithItsColours) {
    const DepthCase& c = GetParam();
    TestPicture picture = LopsidedPicture(c.colors);
    WriteBmp(scratch_.path() / "bitmaps" / "pattern.bmp", picture, c.bitsPerPixel, c.topDown);

    LPDIRECTDRAWSURFACE7 surface = LoadBitmapSurface("bitmaps\\pattern.bmp");
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->Width(), 64);
    ASSERT_EQ(surface->Height(), 48);
    // Mismatches are counted and checked once, so a wholly wrong decode reports one number rather
    // than 3072 failures. Indexing by y * 64 + x relies on surface rows lying back to back with no
    // gap.
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (surface->Pixels()[y * 64 + x] != Packed(picture.At(x, y))) ++wrong;
    EXPECT_EQ(wrong, 0);
    surface->Release();
    EXPECT_TRUE(headless::Problems().empty());
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapDepthTest,
                         ::testing::Values(DepthCase{1, false, 2}, DepthCase{1, true, 2}, DepthCase{4, false, 4},
                                           DepthCase{4, true, 4}, DepthCase{8, false, 4}, DepthCase{8, true, 4},
                                           DepthCase{24, false, 4}, DepthCase{24, true, 4}, DepthCase{32, false, 4},
                                           DepthCase{32, true, 4}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             // Test names must be unique and alphanumeric. Depth and direction
                             // suffice, giving names such as 1BitTopDown, as long as no pair of
                             // them is listed twice with different colours.
                             return std::to_string(info.param.bitsPerPixel) + "Bit" +
                                    (info.param.topDown ? "TopDown" : "BottomUp");
                         });

struct BadFile {
    const char* what;
    std::vector<uint8_t> bytes;  // empty with absent set: no file at all
    // Tells a file that does not exist from one that exists with zero bytes; both have an empty
    // vector.
    bool absent;
};

std::vector<BadFile> BadFiles() {
    std::vector<BadFile> files;
    files.push_back({"missing", {}, true});
    files.push_back({"empty", {}, false});
    files.push_back({"text", {'h', 'e', 'l', 'l', 'o', '\n'}, false});
    std::vector<uint8_t> truncated = ValidBmp24();
    // Half the file still holds the whole header, so the dimensions read correctly and only the
    // pixel rows run short.
    truncated.resize(truncated.size() / 2);
    files.push_back({"truncated pixels", truncated, false});
    // Thirty bytes are the 14-byte file header and the first 16 of the 40-byte info header: it
    // stops right after the bit depth, before the compression field.
    files.push_back({"truncated header", std::vector<uint8_t>(truncated.begin(), truncated.begin() + 30), false});

    std::vector<uint8_t> huge = ValidBmp24();
    // Bytes 18 and 22 hold the width and height. At three bytes a pixel this asks for
    // 30,000,000,000 bytes, more than 32 bits can count.
    PutU32(huge, 18, 100000);
    PutU32(huge, 22, 100000);
    files.push_back({"absurd dimensions", huge, false});
    std::vector<uint8_t> widest = ValidBmp24();
    // The largest signed width, and a height that reads as the most negative 32-bit value. A
    // negative height marks a top-down picture, but this one has no positive counterpart in 32
    // bits, so it cannot simply be negated.
    PutU32(widest, 18, 0x7FFFFFFF);
    PutU32(widest, 22, 0x80000000);
    files.push_back({"extreme dimensions", widest, false});
    std::vector<uint8_t> zero = ValidBmp24();
    PutU32(zero, 18, 0);
    files.push_back({"zero width", zero, false});
    std::vector<uint8_t> pastEnd = ValidBmp24();
    // Byte 10 holds the offset of the pixel data from the start of the file.
    PutU32(pastEnd, 10, uint32_t(pastEnd.size()) + 1000);
    files.push_back({"offset past the end", pastEnd, false});
    std::vector<uint8_t> nearEnd = ValidBmp24();
    // The offset itself is inside the file, but only 10 of the 9216 bytes needed follow it.
    // Checking the start alone would let this through.
    PutU32(nearEnd, 10, uint32_t(nearEnd.size()) - 10);
    files.push_back({"pixels reaching past the end", nearEnd, false});
    std::vector<uint8_t> colors = EncodeBmp(LopsidedPicture(4), 8, false);
    // Byte 46 is the count of palette entries used. Eight bits can address only 256, and at four
    // bytes an entry this count wraps around in 32-bit arithmetic.
    PutU32(colors, 46, 0xFFFFFFFF);
    files.push_back({"absurd palette", colors, false});
    std::vector<uint8_t> runLength = ValidBmp24();
    // Byte 30 is the compression field; 1 means 8-bit run-length data, which contradicts the depth
    // of 24.
    PutU32(runLength, 30, 1);
    files.push_back({"run-length data at 24 bits", runLength, false});

    std::vector<uint8_t> offsetZero = ValidBmp24();
    PutU32(offsetZero, 10, 0);
    files.push_back({"pixel offset of 0", offsetZero, false});
    std::vector<uint8_t> offsetInPalette = EncodeBmp(LopsidedPicture(4), 8, false);
    // Past the 14-byte and 40-byte headers and two palette entries of four bytes, so the later
    // palette entries would be read as pixels.
    PutU32(offsetInPalette, 10, 14 + 40 + 8);
    files.push_back({"pixel offset inside the palette", offsetInPalette, false});
    std::vector<uint8_t> planes = ValidBmp24();
    // The low byte of the plane count, which the format requires to be 1.
    planes[26] = 2;
    files.push_back({"two colour planes", planes, false});

    // Raw files: a header of the given fields, then exactly the palette and
    // pixel bytes given.
    struct RawCase {
        const char* what;
        // The initialisers give width, height, bits per pixel, compression, palette entries or bit
        // masks, and then the pixel bytes.
        RawBmp bmp;
    };
    // Two rows of eight one-byte pixels, all colour 1. Eight is a multiple of four, so there is no
    // padding.
    const std::vector<uint8_t> rows8x2(16, 1);
    std::vector<uint8_t> pastPalette = rows8x2;
    // One pixel asks for colour 9 where the palette has entries 0 and 1 only; the other fifteen
    // are valid.
    pastPalette[5] = 9;
    // Run-length data comes in byte pairs: a count and a colour, or a 0 followed by 0 for end of
    // row, 1 for end of picture, 2 for a jump with right and up distances, or 3 and more for that
    // many literal pixels. So {9, 1, 0, 1} draws nine pixels in a row of eight, and {0, 2, 0, 2,
    // ...} climbs two rows in a picture that has two.
    const RawCase raws[] = {
        {"8 bits with no palette", {64, 48, 8, 0, {}, std::vector<uint8_t>(64 * 48, 1)}},
        {"8 bits with a truncated palette", {8, 2, 8, 0, {}, rows8x2}},
        {"8 bits, a colour past a short palette", {8, 2, 8, 0, {0, 0xFFFFFF}, pastPalette}},
        {"run-length colour past the palette", {8, 1, 8, 1, {0, 0xFF0000}, {4, 5, 0, 1}}},
        {"run-length literal colour past the palette", {8, 1, 8, 1, {0, 0xFF0000}, {0, 4, 0, 1, 7, 1, 0, 1}}},
        {"4-bit run-length colour past the palette", {8, 1, 4, 2, {0, 0xFF0000}, {2, 0x13, 0, 1}}},
        {"run-length run past the row", {8, 1, 8, 1, {0, 0xFF0000}, {9, 1, 0, 1}}},
        {"run-length literal past the row", {2, 1, 8, 1, {0, 0xFF0000}, {0, 3, 1, 1, 1, 0, 0, 1}}},
        {"run-length jump past the row", {8, 1, 8, 1, {0, 0xFF0000}, {0, 2, 9, 0, 0, 1}}},
        {"run-length run past the last row", {4, 1, 8, 1, {0, 0xFF0000}, {4, 1, 0, 0, 4, 1, 0, 1}}},
        {"run-length jump past the last row", {4, 2, 8, 1, {0, 0xFF0000}, {0, 2, 0, 2, 1, 1, 0, 1}}},
        {"run-length data without its end mark", {4, 1, 8, 1, {0, 0xFF0000}, {4, 1}}},
        {"bit fields with empty masks", {8, 2, 16, 3, {0, 0, 0}, std::vector<uint8_t>(32, 0x55)}},
        {"a sprite wider than 1024 pixels", SolidRunLengthBmp(1025, 4, 0xFF0000)},
        {"a sprite taller than 1024 pixels", SolidRunLengthBmp(4, 1025, 0xFF0000)},
    };
    for (const RawCase& raw : raws) files.push_back({raw.what, EncodeRawBmp(raw.bmp), false});

    // The old 12-byte header keeps width and height in unsigned 16-bit fields:
    // 65535 rows must be refused for want of data, not read as one row.
    std::vector<uint8_t> core = {'B', 'M', 0, 0, 0, 0,    0, 0,    0,    0, 26, 0,  0,
                                 0,   12,  0, 0, 0, 0x40, 0, 0xFF, 0xFF, 1, 0,  24, 0};
    // One row of 64 three-byte pixels follows the 26 header bytes. The height bytes 0xFF 0xFF
    // would be -1 if read as signed, a single top-down row, for which this data would be just
    // enough.
    core.resize(26 + 64 * 3, 0x80);
    // The size field at byte 2 agrees with the real length, so it gives no other ground for
    // refusal.
    PutU32(core, 2, uint32_t(core.size()));
    files.push_back({"tall old-style header", core, false});
    return files;
}

TEST_F(BitmapTest, MissingOrDamagedFilesGiveNullAndLeaveNothingBehind) {
    // Baselines are taken after SetUp, so whatever the display itself holds is not mistaken for a
    // leak.
    const int surfacesBefore = DirectDrawLiveSurfaceCount();
    const int objectsBefore = gdi::LiveObjectCount();
    // The data is there but for these files: each is named on its own.
    std::filesystem::create_directories(scratch_.path() / "bitmaps");
    size_t index = 0;
    for (const BadFile& file : BadFiles()) {
        // The increment happens here, so from now on index is the number of files tried: 1 while
        // bad0.bmp is being checked.
        std::string fileName = "bad" + std::to_string(index++) + ".bmp";
        std::string name = "bitmaps\\" + fileName;
        if (!file.absent) WriteBytes(scratch_.path() / "bitmaps" / fileName, file.bytes);
        EXPECT_EQ(LoadBitmapSurface(name.c_str()), nullptr) << file.what;
        EXPECT_EQ(DirectDrawLiveSurfaceCount(), surfacesBefore) << file.what;
        EXPECT_EQ(gdi::LiveObjectCount(), objectsBefore) << file.what;
        // Exactly one report per file. This must be an assertion, because the next check takes the
        // last report to be about this file.
        ASSERT_EQ(headless::Problems().size(), index) << file.what;
        // Named as a path a player can type, not by the game's own name for it.
        EXPECT_NE(headless::Problems().back().find("bitmaps/" + fileName + ": "), std::string::npos)
            << headless::Problems().back();
    }
    // The refusals are reported as problems only; none of them may stop the player with a message
    // box.
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

// Rows of an odd width carry padding to four bytes, which a row-by-row read
// must step over at every depth it reads that way.
TEST_F(BitmapTest, TrueColourRowsOfAnOddWidthKeepTheirPixels) {
    // Five pixels take 15 bytes at 24 bits, padded to 16, but 20 bytes at 32 bits, which need no
    // padding.
    TestPicture picture = SolidPicture(5, 3, 0);
    // The fifteen colours all differ, so a row that starts at the wrong byte shows. The mask keeps
    // only the bits that survive packing to 5, 6 and 5 bits.
    for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = uint32_t(0x102030 * (i + 1)) & 0xF8FCF8;
    for (int bits : {24, 32})
        for (bool topDown : {false, true}) {
            WriteBmp(scratch_.path() / "bitmaps" / "odd.bmp", picture, bits, topDown);
            LPDIRECTDRAWSURFACE7 surface = LoadBitmapSurface("bitmaps\\odd.bmp");
            ASSERT_NE(surface, nullptr) << bits;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    EXPECT_EQ(surface->Pixels()[y * 5 + x], Packed(picture.At(x, y)))
                        << bits << " bits, " << (topDown ? "top-down" : "bottom-up") << ", (" << x << ", " << y << ")";
            surface->Release();
        }
}

// Run-length data drawn as a decoder must: runs, literal runs with their
// padding, a jump, and an early end that leaves the rest black.
TEST_F(BitmapTest, RunLengthBitmapsAndBitFieldsDecodeToTheirPixels) {
    constexpr uint32_t R = 0xF80000, G = 0x00FC00, B = 0x0000F8, K = 0;
    struct Case {
        const char* what;
        RawBmp bmp;
        std::vector<uint32_t> expected;  // top row first
    };
    // The data runs from the bottom row up while expected starts at the top. In the 4-bit case, 5,
    // 0x12 alternates colours 1 and 2 into R G R G R; then 0, 3, 0x31, 0x20 gives the literals 3,
    // 1, 2, so the upper row reads B R G and its last two pixels stay black. In the bit-field case
    // the bytes 0x00, 0x7C form 0x7C00, full red under the first mask.
    const Case cases[] = {
        {"8-bit runs",
         {6, 4, 8, 1, {0, R, G, B}, {3, 1, 0, 3, 2, 3, 2, 0, 0, 0,  // bottom row: three red, then green, blue, green
                                     0, 2, 2, 0, 4, 2, 0, 0,        // two left black by a jump, then four green
                                     6, 3, 0, 0,                    // six blue
                                     0, 1}},                        // the top row is never drawn
         {K, K, K, K, K, K, B, B, B, B, B, B, K, K, G, G, G, G, R, R, R, G, B, G}},
        {"4-bit runs",
         {5, 2, 4, 2, {0, R, G, B}, {5, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 0, 0, 1}},
         {B, R, G, K, K, R, G, R, G, R}},
        {"16-bit bit fields", {2, 1, 16, 3, {0x7C00, 0x03E0, 0x001F}, {0x00, 0x7C, 0x1F, 0x00}}, {R, B}},
    };
    for (const Case& c : cases) {
        WriteBytes(scratch_.path() / "bitmaps" / "runs.bmp", EncodeRawBmp(c.bmp));
        LPDIRECTDRAWSURFACE7 surface = LoadBitmapSurface("bitmaps\\runs.bmp");
        ASSERT_NE(surface, nullptr) << c.what << ": "
                                    << (headless::Problems().empty() ? "" : headless::Problems().back());
        ASSERT_EQ(surface->Width(), c.bmp.width) << c.what;
        ASSERT_EQ(surface->Height(), c.bmp.height) << c.what;
        // Only as many pixels as expected lists are compared, so each case must list width times
        // height of them.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(surface->Pixels()[i], Packed(c.expected[i])) << c.what << ", pixel " << i;
        surface->Release();
    }
    EXPECT_TRUE(headless::Problems().empty());
}

// A sprite may be 1024 pixels a side, a title slide 4096, an icon 256: each is
// refused past that from its header alone, with a line that names the limit.
TEST_F(BitmapTest, EachKindOfPictureHasItsOwnSizeLimit) {
    struct Case {
        const char* name;
        int side;
        bool accepted;
    };
    // The limit follows from the name: side 2048 is accepted for background2.bmp and refused for
    // napalm.bmp.
    const Case cases[] = {
        {"bitmaps\\ufo.bmp", 1024, true},         {"bitmaps\\ufo.bmp", 1025, false},
        {"bitmaps\\background.bmp", 4096, true},  {"bitmaps\\background3.bmp", 4097, false},
        {"bitmaps\\background2.bmp", 2048, true}, {"bitmaps\\napalm.bmp", 2048, false},
    };
    for (const Case& c : cases) {
        std::string file = c.name;
        // The slash form serves twice: as the path to write to, and as the start of the line a
        // refusal must report.
        std::replace(file.begin(), file.end(), '\\', '/');
        WriteBytes(scratch_.path() / file, EncodeRawBmp(SolidRunLengthBmp(c.side, c.side, kTop)));
        const size_t problems = headless::Problems().size();
        LPDIRECTDRAWSURFACE7 surface = LoadBitmapSurface(c.name);
        EXPECT_EQ(surface != nullptr, c.accepted) << c.name << " at " << c.side;
        if (surface != nullptr) {
            EXPECT_EQ(surface->Width(), c.side);
            // The last pixel, at the bottom right, shows that decoding reached the far end of the
            // largest pictures allowed.
            EXPECT_EQ(surface->Pixels()[size_t(c.side) * size_t(c.side) - 1], Packed(kTop));
            surface->Release();
            EXPECT_EQ(headless::Problems().size(), problems);
        } else {
            ASSERT_EQ(headless::Problems().size(), problems + 1);
            const std::string& line = headless::Problems().back();
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the line begins with the path.
            EXPECT_EQ(line.rfind(file + ": ", 0), 0u) << line;
            // Of the refused sides 1025, 2048 and 4097, only 4097 belongs to a background; 2048
            // itself must fall on the sprite side of this comparison.
            std::string limit = c.side > 2048 ? "4096 x 4096" : "1024 x 1024";
            EXPECT_NE(line.find(limit), std::string::npos) << line;
        }
    }
}

// A terabyte of nothing in place of a sprite is refused from its size alone.
TEST_F(BitmapTest, AHugeSparseFileIsRefusedWithoutBeingRead) {
    fs::path file = scratch_.path() / "bitmaps" / "ufo.bmp";
    WriteBytes(file, ValidBmp24());
    // Growing the file adds zeros after a valid picture, so the header gives no reason to refuse
    // it and only the length, 2^40 bytes, does.
    fs::resize_file(file, uint64_t(1) << 40);
    EXPECT_EQ(LoadBitmapSurface("bitmaps\\ufo.bmp"), nullptr);
    ASSERT_EQ(headless::Problems().size(), 1u);
    EXPECT_NE(headless::Problems()[0].find("larger than"), std::string::npos) << headless::Problems()[0];
}

TEST_F(BitmapTest, AnIconLargerThan256PixelsIsRefusedAndTheGameHasNone) {
    struct Case {
        int side;
        bool accepted;
    };
    for (Case c : {Case{32, true}, Case{256, true}, Case{257, false}, Case{2048, false}}) {
        WriteBytes(scratch_.path() / "icons" / "icon106.bmp", EncodeRawBmp(SolidRunLengthBmp(c.side, c.side, kTop)));
        const size_t problems = headless::Problems().size();
        // Resource number 106 is served from icons/icon106.bmp, so rewriting that file changes
        // what the next call loads.
        HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(106));
        EXPECT_EQ(icon != nullptr, c.accepted) << c.side;
        ASSERT_EQ(headless::Problems().size(), problems + (c.accepted ? 0 : 1)) << c.side;
        if (!c.accepted) {
            // The report must give the offending side right after the file name, as in
            // "icon106.bmp: 257".
            EXPECT_NE(headless::Problems().back().find("icon106.bmp: " + std::to_string(c.side)), std::string::npos)
                << headless::Problems().back();
        }
    }
}

// Beside bitmaps/ and sounds/ the game's data is there: an icons/ missing
// from it is named by the file the game looked for, as a path a player can
// type, not as data that is not installed.
TEST_F(BitmapTest, AnIconMissingBesideTheDataIsNamedByItsPath) {
    fs::create_directories(scratch_.path() / "bitmaps");
    fs::create_directories(scratch_.path() / "sounds");
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(106)), nullptr);
    ASSERT_EQ(headless::Problems().size(), 1u);
    EXPECT_EQ(headless::Problems()[0], "icons/icon106.bmp: no such icon file");
}

// Twenty saucers load one sprite: each gets a surface of its own that shows
// the picture, drawing on one leaves the others as they were, and a file
// changed between two loads is read anew.
TEST_F(BitmapTest, SurfacesOfOneSpriteShareNothingTheGameCanSee) {
    WriteBmp(scratch_.path() / "bitmaps" / "ufo.bmp", LopsidedPicture(4));
    std::vector<LPDIRECTDRAWSURFACE7> saucers;
    for (int i = 0; i < 20; ++i) saucers.push_back(LoadBitmapSurface("bitmaps\\ufo.bmp"));
    for (LPDIRECTDRAWSURFACE7 saucer : saucers) ASSERT_NE(saucer, nullptr);

    DDBLTFX fill{};
    fill.dwSize = sizeof fill;
    // A fill colour is a raw 16-bit surface value, not 0xRRGGBB, so it is compared below without
    // Packed.
    fill.dwFillColor = 0x1234;
    ASSERT_EQ(saucers[0]->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill), DD_OK);
    RECT corner{0, 0, 8, 8};
    // The areas differ in size, so the third saucer's whole 64 x 48 picture is shrunk into 8 x 8.
    // The third is only read, and must come out unchanged like the rest.
    ASSERT_EQ(saucers[1]->Blt(&corner, saucers[2], nullptr, 0, nullptr), DD_OK);
    EXPECT_EQ(saucers[0]->Pixels()[0], 0x1234);
    // Starts at 1 because the first saucer was filled over.
    for (size_t i = 1; i < saucers.size(); ++i) {
        const LPDIRECTDRAWSURFACE7 saucer = saucers[i];
        const uint16_t* pixels = static_cast<const IDirectDrawSurface7*>(saucer)->Pixels();
        // Shrinking takes every 8th column and every 6th row: pixel (1, 1) comes from (8, 6), in
        // the corner colour, and (2, 2) from (16, 12), past both strips.
        int wrong = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                // The second saucer has the third's picture shrunk into its corner.
                uint32_t expected =
                    i == 1 && x < 8 && y < 8 ? LopsidedPicture(4).At(x * 8, y * 6) : LopsidedPicture(4).At(x, y);
                if (pixels[y * 64 + x] != Packed(expected)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "saucer " << i;
    }

    // Same name and size, but pixel 0 was kCorner before, so finding kLeft there proves a new read
    // even while the twenty older surfaces are still alive.
    WriteBmp(scratch_.path() / "bitmaps" / "ufo.bmp", SolidPicture(64, 48, kLeft));
    LPDIRECTDRAWSURFACE7 changed = LoadBitmapSurface("bitmaps\\ufo.bmp");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->Pixels()[0], Packed(kLeft));
    changed->Release();
    for (LPDIRECTDRAWSURFACE7 saucer : saucers) saucer->Release();
}

TEST_F(BitmapTest, ABackslashNameIsFoundInTheWorkingDirectoryThenInTheInstalledData) {
    ScratchDir installed;
    // both.bmp exists in both places with different sizes and colours, so the surface tells which
    // copy was loaded. installed.bmp exists only here.
    WriteBmp(installed.path() / "bitmaps" / "both.bmp", SolidPicture(10, 5, kTop));
    WriteBmp(installed.path() / "bitmaps" / "installed.bmp", SolidPicture(12, 6, kTop));
    WriteBmp(scratch_.path() / "bitmaps" / "both.bmp", SolidPicture(20, 7, kLeft));
    headless::SetDataDirectories({installed.path().string()});

    struct Case {
        const char* name;
        int width, height;
        uint32_t color;
    };
    const Case cases[] = {{"bitmaps\\both.bmp", 20, 7, kLeft}, {"bitmaps\\installed.bmp", 12, 6, kTop}};
    for (const Case& c : cases) {
        LPDIRECTDRAWSURFACE7 surface = LoadBitmapSurface(c.name);
        ASSERT_NE(surface, nullptr) << c.name;
        EXPECT_EQ(surface->Width(), c.width) << c.name;
        EXPECT_EQ(surface->Height(), c.height) << c.name;
        EXPECT_EQ(surface->Pixels()[0], Packed(c.color)) << c.name;
        surface->Release();
    }

    // Without the data directory the name that loaded a moment ago must fail, which shows that it
    // came from there and that the earlier load is not reused.
    headless::SetDataDirectories({});
    EXPECT_EQ(LoadBitmapSurface("bitmaps\\installed.bmp"), nullptr);
}

TEST_F(BitmapTest, LoadingTheSameNameTwiceGivesTwoSurfaces) {
    WriteBmp(scratch_.path() / "bitmaps" / "pattern.bmp", LopsidedPicture(4));
    const int before = DirectDrawLiveSurfaceCount();
    LPDIRECTDRAWSURFACE7 first = LoadBitmapSurfaceEx(g_ddraw, "bitmaps\\pattern.bmp", 0, 0);
    LPDIRECTDRAWSURFACE7 second = LoadBitmapSurfaceEx(g_ddraw, "bitmaps\\pattern.bmp", 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(DirectDrawLiveSurfaceCount(), before + 2);
    first->Release();
    second->Release();
    // Both references are given back, so two releases must account for exactly the two surfaces
    // created.
    EXPECT_EQ(DirectDrawLiveSurfaceCount(), before);
}

TEST_F(BitmapTest, AFailedSurfaceCreationGivesNullAndDeletesTheBitmap) {
    WriteBmp(scratch_.path() / "bitmaps" / "pattern.bmp", LopsidedPicture(4));
    const int surfacesBefore = DirectDrawLiveSurfaceCount();
    const int objectsBefore = gdi::LiveObjectCount();
    // The file is valid, so the injected failure is the only reason for a null result, and the
    // object count then shows whether the bitmap was deleted on that path.
    headless::FailCall(InjectedFault::CreateSurface);
    EXPECT_EQ(LoadBitmapSurface("bitmaps\\pattern.bmp"), nullptr);
    EXPECT_EQ(DirectDrawLiveSurfaceCount(), surfacesBefore);
    EXPECT_EQ(gdi::LiveObjectCount(), objectsBefore);
}

TEST_F(BitmapTest, CopyWithANullArgumentFailsWithoutTouchingAnything) {
    WriteBmp(scratch_.path() / "bitmaps" / "pattern.bmp", LopsidedPicture(4));
    HBITMAP bitmap = LoadFileBitmap("bitmaps\\pattern.bmp");
    ASSERT_NE(bitmap, nullptr);
    LPDIRECTDRAWSURFACE7 surface = MakeOffscreenSurface(64, 48);
    // Filling by bytes makes each 16-bit pixel 0x5A5A, a pattern that a stray copy would disturb.
    std::memset(surface->Pixels(), 0x5A, 64 * 48 * sizeof(uint16_t));
    // Counted once the bitmap and the surface exist, so both belong to the baseline.
    const int objects = gdi::LiveObjectCount();

    EXPECT_EQ(CopyBitmapToSurface(surface, nullptr, 0, 0, 0, 0), E_FAIL);
    EXPECT_EQ(CopyBitmapToSurface(nullptr, bitmap, 0, 0, 0, 0), E_FAIL);
    EXPECT_EQ(CopyBitmapToSurface(nullptr, nullptr, 0, 0, 0, 0), E_FAIL);
    EXPECT_EQ(gdi::LiveObjectCount(), objects);
    EXPECT_EQ(surface->Pixels()[0], 0x5A5A);
    EXPECT_EQ(surface->Pixels()[64 * 48 - 1], 0x5A5A);

    surface->Release();
    DeleteObject(bitmap);
}

TEST_F(BitmapTest, CopyScalesTheSourceAreaUpToTheWholeSurface) {
    // A 4 x 3 grid of colours, one pixel each.
    const uint32_t grid[3][4] = {{0xF80000, 0x00FC00, 0x0000F8, 0xF8FC00},
                                 {0xF800F8, 0x00FCF8, 0x808080, 0x400020},
                                 {0x102030, 0xC0A080, 0x08FC08, 0xF8F8F8}};
    TestPicture picture = SolidPicture(4, 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) picture.pixels[size_t(y) * 4 + size_t(x)] = grid[y][x];
    WriteBmp(scratch_.path() / "bitmaps" / "grid.bmp", picture);
    HBITMAP bitmap = LoadFileBitmap("bitmaps\\grid.bmp");
    ASSERT_NE(bitmap, nullptr);
    LPDIRECTDRAWSURFACE7 surface = MakeOffscreenSurface(64, 48);
    const int objects = gdi::LiveObjectCount();

    // The whole bitmap: every source pixel becomes a 16 x 16 block.
    ASSERT_EQ(CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0), 0);
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (surface->Pixels()[y * 64 + x] != Packed(grid[y / 16][x / 16])) ++wrong;
    EXPECT_EQ(wrong, 0);

    // The 2 x 1 area at (1, 2): each of its pixels covers half the surface.
    ASSERT_EQ(CopyBitmapToSurface(surface, bitmap, 1, 2, 2, 1), 0);
    wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (surface->Pixels()[y * 64 + x] != Packed(grid[2][1 + x / 32])) ++wrong;
    EXPECT_EQ(wrong, 0);

    // No device context outlives the copy.
    EXPECT_EQ(gdi::LiveObjectCount(), objects);
    surface->Release();
    DeleteObject(bitmap);
}

TEST_F(BitmapTest, ACopyWithoutASurfaceDeviceContextReportsTheFailure) {
    WriteBmp(scratch_.path() / "bitmaps" / "pattern.bmp", LopsidedPicture(4));
    HBITMAP bitmap = LoadFileBitmap("bitmaps\\pattern.bmp");
    LPDIRECTDRAWSURFACE7 surface = MakeOffscreenSurface(64, 48);
    const int objects = gdi::LiveObjectCount();
    headless::FailCall(InjectedFault::GetDC);
    // The surface's own error code must come through, not the plain E_FAIL that null arguments
    // give.
    EXPECT_EQ(CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0), DDERR_CANTCREATEDC);
    EXPECT_EQ(gdi::LiveObjectCount(), objects);
    // Lift the injected failure before cleaning up, so that it cannot affect later calls.
    headless::ClearFailures();
    surface->Release();
    DeleteObject(bitmap);
}

}  // namespace
