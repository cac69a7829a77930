// Every file the game loads, damaged in turn: the game still starts, plays and
// ends on Escape with 0, and its stderr says which file it could not use.
#include <dinput.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "game_fixture.h"
#include "headless.h"

namespace {

namespace fs = std::filesystem;

// Each entry serves both as a path inside the copied assets and as the text looked for in the
// game's stderr lines, so it has to be spelled the way those lines spell it.
const char* const kGameFiles[] = {
    "bitmaps/background.bmp",
    "bitmaps/background2.bmp",
    "bitmaps/background3.bmp",
    "bitmaps/background4.bmp",
    "bitmaps/shipstill.bmp",
    "bitmaps/shipmove.bmp",
    "bitmaps/ufo.bmp",
    "bitmaps/ufo2.bmp",
    "bitmaps/enemyexplode.bmp",
    "bitmaps/napalm.bmp",
    "bitmaps/bombpowerup.bmp",
    "bitmaps/extragunpowerup.bmp",
    "bitmaps/rapidfirepowerup.bmp",
    "sounds/explode.wav",
    "sounds/bombexplode.wav",
    "sounds/gotbomb.wav",
    "sounds/heynow.mid",
    "sounds/letsroll.mid",
    "sounds/synthesizer.mid",
    "sounds/triumph.mid",
    "sounds/amazoniankiller.mid",
    "sounds/runawayherehecomes.mid",
    "icons/icon106.bmp",
    "icons/icon108.bmp",
};
const char* const kAssetDirectories[] = {"bitmaps", "sounds", "icons"};

// The first five befall any file; the rest are hostile bitmaps, written in
// place of each picture the game loads.
enum class Damage {
    // A new kind also needs its name in kDamageNames, a place in one of the two lists below and,
    // for a bitmap, its case in HostileBitmap.
    Missing,
    Empty,
    Truncated,
    RandomBytes,
    TerabyteSparse,
    LargerThanAnyPicture,
    PixelOffsetZero,
    NoPalette,
    RunColorPastPalette,
    RunPastRow,
    RunPastPicture,
    BitFieldsWithoutMasks,
    TwoPlanes,
};
// Indexed by the enumerator's value, so the order has to match Damage: Missing is 0, TwoPlanes is
// 12.
const char* const kDamageNames[] = {
    "Missing",         "Empty",     "Truncated",           "RandomBytes", "TerabyteSparse", "LargerThanAnyPicture",
    "PixelOffsetZero", "NoPalette", "RunColorPastPalette", "RunPastRow",  "RunPastPicture", "BitFieldsWithoutMasks",
    "TwoPlanes"};
const Damage kAnyFileDamage[] = {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::RandomBytes,
                                 Damage::TerabyteSparse};
const Damage kBitmapDamage[] = {Damage::LargerThanAnyPicture,  Damage::PixelOffsetZero, Damage::NoPalette,
                                Damage::RunColorPastPalette,   Damage::RunPastRow,      Damage::RunPastPicture,
                                Damage::BitFieldsWithoutMasks, Damage::TwoPlanes};

// The hostile bitmaps: each is small, and all but its one fault is whole.
std::vector<uint8_t> HostileBitmap(Damage damage) {
    // The raw bitmaps below give width, height, bits per pixel, compression (1 is run-length, 3 is
    // bit fields), palette and pixel data. With this palette only the indices 0 and 1 have a
    // colour.
    const std::vector<uint32_t> twoColors = {0, 0xFF8040};
    switch (damage) {
        case Damage::LargerThanAnyPicture:
            // 8192 x 8192 in about 60 kilobytes: too large for a slide, let alone a sprite or icon.
            return EncodeRawBmp(SolidRunLengthBmp(8192, 8192, 0xFF8040));
        case Damage::PixelOffsetZero: {
            std::vector<uint8_t> bytes = EncodeRawBmp(SolidRunLengthBmp(32, 32, 0xFF8040));
            // Bytes 10 to 13 of a BMP file say where its pixel data starts.
            std::fill(bytes.begin() + 10, bytes.begin() + 14, 0);
            return bytes;
        }
        case Damage::NoPalette: return EncodeRawBmp({32, 32, 8, 0, {}, std::vector<uint8_t>(32 * 32, 1)});
        // Run-length data comes in pairs of count and colour index: 32 pixels of colour 200, where
        // the palette ends at 1. The pair 0, 1 ends the picture.
        case Damage::RunColorPastPalette: return EncodeRawBmp({32, 1, 8, 1, twoColors, {32, 200, 0, 1}});
        // A run of 33 pixels in a row of 32.
        case Damage::RunPastRow: return EncodeRawBmp({32, 1, 8, 1, twoColors, {33, 1, 0, 1}});
        // The first run fills the only row and 0, 0 ends it, so the second run falls on a row the
        // picture does not have.
        case Damage::RunPastPicture: return EncodeRawBmp({32, 1, 8, 1, twoColors, {32, 1, 0, 0, 32, 1, 0, 1}});
        case Damage::BitFieldsWithoutMasks:
            // With this compression the three values after the header are the red, green and blue
            // masks, and here all are zero. The pixels take two bytes each, 2048 in all.
            return EncodeRawBmp({32, 32, 16, 3, {0, 0, 0}, std::vector<uint8_t>(32 * 32 * 2, 0x55)});
        case Damage::TwoPlanes: {
            std::vector<uint8_t> bytes = EncodeRawBmp(SolidRunLengthBmp(32, 32, 0xFF8040));
            // The plane count is at byte 26, after 14 bytes of file header and 12 of the next one.
            // The format requires it to be 1.
            bytes[26] = 2;
            return bytes;
        }
        default: return {};
    }
}

struct AssetCase {
    std::string file;
    Damage damage;
};

// Shown in the test list and in failures as the file and its damage rather than raw bytes.
void PrintTo(const AssetCase& asset, std::ostream* out) {
    *out << asset.file << ", " << kDamageNames[int(asset.damage)];
}

// The 24 files take five kinds of damage each and the 15 bitmaps among them eight more, which
// makes 240 cases.
std::vector<AssetCase> EveryDamagedFile() {
    std::vector<AssetCase> cases;
    for (const char* file : kGameFiles) {
        for (Damage damage : kAnyFileDamage) cases.push_back({file, damage});
        if (std::string(file).find(".bmp") != std::string::npos)
            for (Damage damage : kBitmapDamage) cases.push_back({file, damage});
    }
    return cases;
}

// A file that cannot be opened gives an empty vector, which DamageTheFile checks for.
std::vector<char> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const fs::path& path, const std::vector<char>& bytes) {
    // Truncating lets this also restore a file that was made longer, and a removed file is created
    // again.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

constexpr int kTitleFlips = 5;
constexpr int kPlayFrames = 200;

// Moves, both buttons, the bomb key and a song change, then Escape: enough for
// every sprite to be drawn and every sound to be asked for.
void PlayScriptedFrame(int flip) {
    // The first five flips get no input, so frame 1 is flip 6.
    int frame = flip - kTitleFlips;
    if (frame <= 0) return;
    headless::MoveMouse((frame / 25) % 2 == 0 ? 9 : -9, (frame / 40) % 2 == 0 ? -3 : 3);
    // The first button is down for two frames in every four, the second only in frames 45 and 135.
    headless::SetButtons(frame % 4 < 2, frame % 90 == 45);
    // Down in frames 60 and 180, each time for one frame.
    headless::SetKey(DIK_SPACE, frame % 120 == 60);
    headless::SetKey(DIK_3, frame == 150);
    // Held from frame 200 on, which is flip 205, so the game can still see it on a later frame.
    if (frame >= kPlayFrames) headless::SetKey(DIK_ESCAPE, true);
}

// Calls WinMain inside the test's own process, so the game's globals outlive a run. That is why
// the fixture calls ResetGameState before and after each test.
int PlayOneGame() {
    headless::SetFlipAdvance(33);
    headless::SetPresentHook([](const uint16_t*, int, int) { PlayScriptedFrame(headless::PresentCount()); });
    return WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
}

bool SomeProblemNames(const std::string& file) {
    const std::vector<std::string>& lines = headless::Problems();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(file) != std::string::npos; });
}

std::string AllProblems() {
    std::string all;
    for (const std::string& line : headless::Problems()) all += line + "\n";
    return all;
}

// Each suite plays in a copy of the generated assets, so a damaged file never
// touches the build's own.
class AssetCopyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "orvane-assets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        s_copy = pattern;
        // The source paths are relative to the directory the tests were started in, so this has to
        // run before SetUp changes it.
        for (const char* directory : kAssetDirectories)
            fs::copy(directory, s_copy / directory, fs::copy_options::recursive);
    }
    static void TearDownTestSuite() { fs::remove_all(s_copy); }

    void SetUp() override {
        ResetGameState();
        previousDirectory_ = fs::current_path();
        fs::current_path(s_copy);
    }

    void TearDown() override {
        fs::current_path(previousDirectory_);
        headless::SetPresentHook(nullptr);
        ResetGameState();
    }

    // Shared by all the tests of a suite, so a test that changes a file has to put it back.
    static fs::path s_copy;
    fs::path previousDirectory_;
};

fs::path AssetCopyTest::s_copy;

class BadAssetTest : public AssetCopyTest, public ::testing::WithParamInterface<AssetCase> {
protected:
    void TearDown() override {
        // Comes before the base TearDown, because the path is relative to the copy and that call
        // leaves it. original_ is empty when nothing was read, and then nothing is written.
        if (!original_.empty()) WriteWhole(GetParam().file, original_);
        AssetCopyTest::TearDown();
    }

    void DamageTheFile() {
        const AssetCase& c = GetParam();
        original_ = ReadWhole(c.file);
        ASSERT_FALSE(original_.empty()) << c.file << " is not among the generated assets";
        switch (c.damage) {
            case Damage::Missing: fs::remove(c.file); break;
            case Damage::Empty: WriteWhole(c.file, {}); break;
            case Damage::Truncated:
                WriteWhole(c.file,
                           std::vector<char>(original_.begin(), original_.begin() + long(original_.size() / 2)));
                break;
            case Damage::RandomBytes: {
                // Seeded from the file's name, so the noise differs between files but does not
                // change with the order of the tests.
                std::mt19937 noise(uint32_t(std::hash<std::string>()(c.file)));
                std::vector<char> bytes(original_.size());
                for (char& byte : bytes) byte = char(noise());
                WriteWhole(c.file, bytes);
                break;
            }
            // Sets the length to 2^40 bytes. The original contents stay at the front and the rest
            // reads as zeros, so the header is still good and only the size is wrong.
            case Damage::TerabyteSparse: fs::resize_file(c.file, uint64_t(1) << 40); break;
            // The remaining kinds are the hostile bitmaps, which replace the file whole.
            default: {
                std::vector<uint8_t> bytes = HostileBitmap(c.damage);
                WriteWhole(c.file, std::vector<char>(bytes.begin(), bytes.end()));
                break;
            }
        }
    }

    std::vector<char> original_;
};

TEST_P(BadAssetTest, TheGamePlaysOnAndNamesTheFile) {
    DamageTheFile();
    EXPECT_EQ(PlayOneGame(), 0);
    // More than 204 flips means at least 205, the one at which Escape goes down.
    EXPECT_GT(headless::PresentCount(), kTitleFlips + kPlayFrames - 1) << "the game stopped before Escape";
    EXPECT_TRUE(SomeProblemNames(GetParam().file)) << "stderr said:\n" << AllProblems();
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BadAssetTest, ::testing::ValuesIn(EveryDamagedFile()),
                         [](const ::testing::TestParamInfo<AssetCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and each has to be unique: the missing bitmaps/ufo.bmp
                             // becomes bitmaps_ufo_bmp_Missing.
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + "_" + kDamageNames[int(info.param.damage)];
                         });

// The other half of the matrix's claim: intact files raise no line at all, so
// a line above is about the damaged file and not a standing complaint.
using IntactAssetTest = AssetCopyTest;

// Plays the same script as the damaged cases, so the files are the only difference between the
// runs.
TEST_F(IntactAssetTest, IntactAssetsRaiseNoProblem) {
    EXPECT_EQ(PlayOneGame(), 0);
    EXPECT_TRUE(headless::Problems().empty()) << "stderr said:\n" << AllProblems();
}

}  // namespace
