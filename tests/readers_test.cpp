// The readers of scripts and recordings: text streamed through a small
// buffer whatever its size, damage found where it is, and every name and
// field quoted so that it can neither drive a terminal nor flood it.
#include <dinput.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "session.h"
#include "tape.h"
#include "text_fields.h"

namespace fs = std::filesystem;

namespace {

const std::string kHeader = "orvane-recording 1\ngame 1.0\n";

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Reads every record; the count, and the error where it stopped.
size_t ReadThrough(TapeReader& reader, std::string* error) {
    size_t records = 0;
    TapeRecord record;
    while (reader.Next(&record, error)) ++records;
    return records;
}

TEST(Quoting, ControlBytesAreEscapedAndLongTextIsCutAtAWholeCharacter) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"plain", "'plain'"},
        {"a\x1b]0;x\a\x1b[2Jb", "'a\\x1B]0;x\\x07\\x1B[2Jb'"},
        {std::string("5\0", 2), "'5\\0'"},
        // UTF-8 reads as it is; its C1 controls, which terminals obey, do not.
        {"caf\xC3\xA9", "'caf\xC3\xA9'"},
        {"\xC2\x9B"
         "2J",
         "'\\xC2\\x9B2J'"},
        // Bytes that are not UTF-8: a lone CSI, a cut sequence, a surrogate, an overlong form.
        {"\x9B"
         "2J",
         "'\\x9B2J'"},
        {"\xC3", "'\\xC3'"},
        {"\xED\xA0\x80", "'\\xED\\xA0\\x80'"},
        {"\xC0\xAF", "'\\xC0\\xAF'"},
        {std::string(300, 'x'), "'" + std::string(80, 'x') + "...'"},
        // The 80 bytes end inside a character: it is left out whole.
        {std::string(79, 'x') + "\xC3\xA9" + "yy", "'" + std::string(79, 'x') + "...'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QuoteField(c.text), c.quoted);
    }
}

TEST(Quoting, AFileNameKeepsBothEndsAndNoControlByte) {
    EXPECT_EQ(ShownName("/tmp/my game.orvrec"), "/tmp/my game.orvrec");
    EXPECT_EQ(ShownName("\x1b]0;x\a\x1b[2J"), "\\x1B]0;x\\x07\\x1B[2J");
    std::string longName = "/" + std::string(131 * 1024, 'd') + "/game.orvrec";
    std::string shown = ShownName(longName);
    EXPECT_LE(shown.size(), 250u);
    EXPECT_EQ(shown.substr(0, 2), "/d");
    EXPECT_NE(shown.find("..."), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 12), "/game.orvrec");
}

TEST(RecordingReader, ReadsALargeRecordingBuiltInMemoryRecordByRecord) {
    // Far past the 64 KB the fuzzer tries: three million clock readings.
    const size_t readings = 3'000'000;
    std::string bytes = kHeader;
    bytes.reserve(bytes.size() + readings * 8 + 8);
    for (size_t i = 0; i < readings; ++i) bytes += "clock 0\n";
    bytes += "end 0\n";
    TapeReader reader;
    std::string error;
    ASSERT_TRUE(reader.OpenBytes(std::move(bytes), "big.orvrec", &error)) << error;
    EXPECT_EQ(ReadThrough(reader, &error), readings);
    EXPECT_EQ(error, "");
    EXPECT_EQ(reader.Note(), "");
}

TEST(RecordingReader, DamageInALargeInputIsFoundWhereItIs) {
    const std::string nuls(64u << 20, '\0');
    const struct {
        std::string bytes;
        std::string error;  // empty: read up to a note
        std::string note;
    } cases[] = {
        // No newline anywhere: a line longer than any recording holds.
        {kHeader + nuls, "big.orvrec:3: the line is longer than 4096 bytes and holds NUL bytes", ""},
        {kHeader + "clock 5\n" + nuls + "\n", "big.orvrec:4: the line is longer than 4096 bytes and holds NUL", ""},
        {kHeader + "clock 5\n" + std::string(5000, 'x'), "big.orvrec:4: the line is longer than 4096 bytes: ", ""},
        // A NUL byte is damage, never where a killed game stopped writing.
        {kHeader + "clock 5\n" + std::string(100, '\0'), "big.orvrec:4: a NUL byte", ""},
        {kHeader + "clock 5\n" + std::string(100, '\0') + "\n", "big.orvrec:4: unknown line '\\0", ""},
        // Blank lines and comments by the million cost nothing but the reading.
        {kHeader + std::string(16u << 20, '\n') + "# " + std::string(4000, '#') + "\nclock 5\nclo", "",
         "big.orvrec:16777221: the recording is cut off here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error + c.note);
        TapeReader reader;
        std::string error;
        ASSERT_TRUE(reader.OpenBytes(c.bytes, "big.orvrec", &error)) << error;
        ReadThrough(reader, &error);
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
        }
        EXPECT_EQ(reader.Note().substr(0, c.note.size()), c.note) << reader.Note();
    }
}

class RecordingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("orvane-readers-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(RecordingFileTest, AFileOfAnySizeIsReadInAFewKilobytes) {
    fs::path path = dir_ / "long.orvrec";
    {
        std::ofstream out(path, std::ios::binary);
        out << kHeader;
        const std::string frame = "clock 4294967295\nkeys 1,SPACE\nmouse -2147483648 2147483647 LR\n";
        std::string block;
        while (block.size() < (1u << 20)) block += frame;
        for (int i = 0; i < 96; ++i) out << block;
        out << "end 0\n";
    }
    long before = PeakKilobytes();
    std::string error, note;
    EXPECT_TRUE(CheckTapeFile(path.string(), &error, &note)) << error;
    EXPECT_EQ(note, "");
    // The whole file in memory would be 96 MB, its records several times that.
    EXPECT_LT(PeakKilobytes() - before, 16 * 1024);

    // Past any ceiling a whole-file reader would need, and no disk spent on it.
    fs::path sparse = dir_ / "sparse.orvrec";
    std::ofstream(sparse, std::ios::binary) << kHeader;
    fs::resize_file(sparse, 2ull << 30);
    EXPECT_FALSE(CheckTapeFile(sparse.string(), &error, &note));
    EXPECT_EQ(error.substr(0, sparse.string().size() + 3), sparse.string() + ":3:") << error;
    EXPECT_LT(PeakKilobytes() - before, 16 * 1024);
}

TEST_F(RecordingFileTest, AFileThatCantBeReadSaysWhy) {
    fs::path loop = dir_ / "loop.orvrec";
    fs::create_symlink(loop, loop);
    fs::path fifo = dir_ / "fifo.orvrec";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        fs::path path;
        std::string why;
    } cases[] = {
        {dir_ / "absent.orvrec", "the file can't be opened: No such file or directory"},
        {loop, "the file can't be opened: Too many levels of symbolic links"},
        {dir_, "it is a directory, not a regular file"},
        {fifo, "it is a FIFO, not a regular file"},
        {"/dev/zero", "it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        std::string error, note;
        EXPECT_FALSE(CheckTapeFile(c.path.string(), &error, &note));
        EXPECT_EQ(error, c.path.string() + ": " + c.why);
    }
}

// The check and the playback read one open file: a damaged file renamed over
// the recording's name once it is open is never the one played, so that no
// damage comes past the check to be met after the trace has begun.
TEST_F(RecordingFileTest, TheCheckAndThePlaybackReadTheFileOpenedWhateverTakesItsName) {
    fs::path path = dir_ / "game.orvrec";
    std::ofstream(path, std::ios::binary) << kHeader << "clock 1000\nclock 1016\nend 0\n";
    TapeReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(path.string(), &error)) << error;
    fs::path damaged = dir_ / "damaged.orvrec";
    std::ofstream(damaged, std::ios::binary) << kHeader << "clock 1000\nbogus\n";
    fs::rename(damaged, path);
    ASSERT_TRUE(reader.CheckThrough(&error)) << error;
    EXPECT_EQ(reader.Note(), "");
    std::vector<uint32_t> clocks;
    TapeRecord record;
    while (reader.Next(&record, &error)) clocks.push_back(record.clock);
    EXPECT_EQ(error, "");
    EXPECT_EQ(clocks, (std::vector<uint32_t>{1000, 1016}));
}

// A file checked whole may still change before or while it plays: the
// playback ends where the damage is, and says where.
TEST(RecordingPlayer, DamageMetInPlayEndsThePlaybackThereWithItsLine) {
    auto reader = std::make_unique<TapeReader>();
    std::string error;
    ASSERT_TRUE(reader->OpenBytes(kHeader + "clock 5\nkeys SPACE\nmouse 3 0 L\nclock 6\npause\nclock 7\n",
                                  "changed.orvrec", &error));
    TapePlayer player(std::move(reader), false);
    uint8_t keys[256];
    seam::MouseState mouse;
    EXPECT_EQ(player.Clock(), 5u);
    EXPECT_TRUE(player.Keyboard(keys));
    EXPECT_EQ(keys[DIK_SPACE], 0x80);
    EXPECT_TRUE(player.Mouse(&mouse));
    EXPECT_EQ(mouse.dx, 3);
    EXPECT_EQ(player.Clock(), 6u);
    EXPECT_TRUE(player.Mismatch().empty());
    // The damage: the clock stands, Escape is held, and the report names the line.
    EXPECT_EQ(player.Clock(), 6u);
    EXPECT_EQ(player.Mismatch(), "changed.orvrec:7: unknown line 'pause' (clock, keys, mouse, lost or end)");
    EXPECT_TRUE(player.Keyboard(keys));
    EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
    EXPECT_EQ(keys[DIK_SPACE], 0);
}

}  // namespace
