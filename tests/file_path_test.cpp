// The one path helper and the one byte-order reader: folders, leaves and joins
// at the edges where hand-made splitting went wrong (a bare name, a name at the
// root, a folder ending in '/'), and numbers read back as they were written.
#include "file_path.h"

#include <gtest/gtest.h>

#include "byte_order.h"

namespace {

TEST(FilePath, TakesAPathApartAtItsLastSlash) {
    const struct {
        const char* path;
        const char* folder;
        const char* leaf;
        const char* stem;
    } cases[] = {
        {"trace.jsonl", ".", "trace.jsonl", "trace"},
        {"/trace.jsonl", "/", "trace.jsonl", "trace"},
        {"out/trace.jsonl", "out", "trace.jsonl", "trace"},
        {"/usr/games/orvane", "/usr/games", "orvane", "orvane"},
        {"a.b/song", "a.b", "song", "song"},
        {"sounds/heynow.mid", "sounds", "heynow.mid", "heynow"},
        {"out/", "out", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathFolder(c.path), c.folder);
        EXPECT_EQ(PathLeaf(c.path), c.leaf);
        EXPECT_EQ(PathStem(c.path), c.stem);
    }
}

TEST(FilePath, JoinsWithOneSlashAndMapsTheGamesNames) {
    EXPECT_EQ(JoinPath("/usr/share/orvane", "sounds/heynow.mid"), "/usr/share/orvane/sounds/heynow.mid");
    EXPECT_EQ(JoinPath("/", "share/orvane"), "/share/orvane");
    EXPECT_EQ(JoinPath("data/", "bitmaps"), "data/bitmaps");
    EXPECT_EQ(JoinPath("", "bitmaps"), "bitmaps");
    EXPECT_EQ(HostPath("bitmaps\\ship.bmp"), "bitmaps/ship.bmp");
    EXPECT_EQ(PathLeaf(HostPath("sounds\\explode.wav")), "explode.wav");
}

TEST(ByteOrder, ReadsWhatItWritesInBothOrders) {
    std::vector<uint8_t> bytes;
    AppendLittle(&bytes, 0x89ABCDEFu, 4);
    AppendBig(&bytes, 0x89ABCDEFu, 4);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xEF, 0xCD, 0xAB, 0x89, 0x89, 0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(ReadLittle32(bytes, 0), 0x89ABCDEFu);
    EXPECT_EQ(ReadBig32(bytes, 4), 0x89ABCDEFu);
    EXPECT_EQ(ReadLittle16(bytes, 1), 0xABCDu);
    EXPECT_EQ(ReadBig16(bytes, 5), 0xABCDu);
    StoreLittle(&bytes, 2, 0x1234, 2);
    EXPECT_EQ(ReadLittle32(bytes, 0), 0x1234CDEFu);
}

}  // namespace
