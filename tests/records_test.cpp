// The boxes, sizes and sprites of the ship, the saucers, the shots and the items.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/game.h"
#include "app/globals.h"
#include "bmp_writer.h"
#include "ddraw.h"
#include "display/display.h"
#include "display/draw.h"
#include "game_fixture.h"
#include "headless.h"
#include "world/enemy.h"
#include "world/item.h"
#include "world/ship.h"
#include "world/shot.h"

namespace {

using Edges = std::tuple<int, int, int, int>;
// RECT has no comparison operator of its own, so the edges go into a tuple, which gtest can
// compare and print.
Edges EdgesOf(const RECT& box) { return {box.left, box.top, box.right, box.bottom}; }

// One step of a sequence: act changes the record under test and returns its box afterwards, and
// expected holds left, top, right and bottom in that order.
struct BoxCase {
    const char* what;
    std::function<RECT()> act;
    Edges expected;
};

// Runs the steps in the order given on records they share, so a step may rest on what the one
// before left behind, and reordering the cases can change their results. A mismatch is reported
// under its label and the later steps still run.
void ExpectBoxes(const std::vector<BoxCase>& cases) {
    for (const BoxCase& c : cases) EXPECT_EQ(EdgesOf(c.act()), c.expected) << c.what;
}

// None of the three colours is black, so a zero pixel in the cleared back buffer means that
// nothing was drawn there, and the still and moving colours tell two frames of one record apart.
constexpr uint32_t kStill = 0x20C060;
constexpr uint32_t kMoving = 0xF81040;
constexpr uint32_t kPowerUp = 0x3050F8;

// Takes 0xRRGGBB apart for the 16-bit back buffer; the shift binds before the mask, so kStill
// gives 0x20, 0xC0 and 0x60.
uint16_t Packed(uint32_t rgb) { return PackRgb565(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)); }

// Every record's sprites, at sizes of their own, so that each size read shows
// which bitmap it came from.
class RecordsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_EQ(DisplayInit(800, 600, 16, hwnd_), 0);
        // The tests expect exact zeros around what they draw, so the buffer has to start out
        // black.
        ClearSurface(g_backBuffer, 0, 0, 0);
        const std::filesystem::path bitmaps = scratch_.path() / "bitmaps";
        WriteBmp(bitmaps / "shipstill.bmp", SolidPicture(40, 20, kStill));
        WriteBmp(bitmaps / "shipmove.bmp", SolidPicture(50, 30, kMoving));
        WriteBmp(bitmaps / "ufo.bmp", SolidPicture(60, 30, kStill));
        WriteBmp(bitmaps / "ufo2.bmp", SolidPicture(70, 35, kMoving));
        WriteBmp(bitmaps / "enemyexplode.bmp", SolidPicture(20, 20, kMoving));
        WriteBmp(bitmaps / "bombpowerup.bmp", SolidPicture(32, 32, kPowerUp));
        WriteBmp(bitmaps / "extragunpowerup.bmp", SolidPicture(30, 28, kPowerUp));
        WriteBmp(bitmaps / "rapidfirepowerup.bmp", SolidPicture(28, 26, kPowerUp));
        WriteBmp(bitmaps / "napalm.bmp", SolidPicture(32, 24, kPowerUp));
        // Entered only once the bitmaps are written, so that the sprite loads in the test bodies
        // find this set under the relative bitmaps folder.
        cwd_ = std::make_unique<WorkingDirectory>(scratch_.path());
    }
    void TearDown() override {
        // Given up before the base class tears down, and so before scratch_, the folder it points
        // into, is destroyed.
        cwd_.reset();
        GameTest::TearDown();
    }
    // The row step of 800 matches the width passed to DisplayInit; x and y are not checked, so
    // they must lie within 800 by 600.
    uint16_t At(int x, int y) const { return g_backBuffer->Pixels()[y * 800 + x]; }

    ScratchDir scratch_;
    std::unique_ptr<WorkingDirectory> cwd_;
};

TEST_F(RecordsTest, ShipTakesTheStillSpritesSizeAndBoxesByTheMargin) {
    Ship ship(400, 540, 0);
    ship.LoadSprites();
    EXPECT_EQ(ship.width, 40);
    EXPECT_EQ(ship.height, 20);
    EXPECT_EQ(EdgesOf(ship.GetBox()), Edges(400, 540, 440, 560));
    EXPECT_EQ(ship.colorKey.dwColorSpaceLowValue, 0u);
    EXPECT_EQ(ship.colorKey.dwColorSpaceHighValue, 0u);

    ExpectBoxes({
        {"margin 5",
         [&] {
             // The margin widens the box on all four sides of the 40 x 20 still sprite: 100 - 5 =
             // 95 and 200 - 5 = 195, then 100 + 40 + 5 = 145 and 200 + 20 + 5 = 225.
             ship.Draw(100, 200, 0, g_backBuffer, 5);
             return ship.GetBox();
         },
         {95, 195, 145, 225}},
        {"the moving frame boxes alike",
         [&] {
             // The moving bitmap is 50 x 30, yet the box must not grow: the size comes from the
             // still sprite whichever frame is drawn.
             ship.Draw(100, 200, 1, g_backBuffer, 5);
             return ship.GetBox();
         },
         {95, 195, 145, 225}},
        {"a wrap keeps the drawn box",
         [&] {
             // Moving the ship leaves its box alone until the next Draw, unlike the enemy, whose
             // SetPosition rebuilds the box at once.
             ship.SetPosition(800, 200);
             return ship.GetBox();
         },
         {95, 195, 145, 225}},
        {"the next draw replaces it",
         [&] {
             ship.Draw(10, 20, 0, g_backBuffer, 0);
             return ship.GetBox();
         },
         {10, 20, 50, 40}},
    });

    struct CenterCase {
        int width, height, x, y, margin, centerX, centerY;
    };
    // Half the size, rounded down, is added to the box's left and top edges, margin included: 95 +
    // 40 / 2 = 115 and 195 + 20 / 2 = 205. The odd sizes pin the rounding, as 41 / 2 = 20 gives
    // 120 and 21 / 2 = 10 gives 210.
    const CenterCase centers[] = {
        {40, 20, 100, 200, 5, 115, 205}, {41, 20, 100, 200, 0, 120, 210}, {40, 21, 100, 200, 0, 120, 210}};
    for (const CenterCase& c : centers) {
        // Written straight into the record, so odd sizes can be tried without a bitmap for each.
        ship.width = c.width;
        ship.height = c.height;
        ship.Draw(c.x, c.y, 0, g_backBuffer, c.margin);
        EXPECT_EQ(ship.CenterX(), c.centerX) << c.width << "x" << c.height << " margin " << c.margin;
        EXPECT_EQ(ship.CenterY(), c.centerY) << c.width << "x" << c.height << " margin " << c.margin;
    }
}

TEST_F(RecordsTest, ShipFramesDrawTheStillOrTheMovingSpriteAtTheSamePlace) {
    Ship ship(400, 540, 0);
    ship.LoadSprites();
    const struct {
        int frame;
        uint32_t color;
    } frames[] = {{0, kStill}, {1, kMoving}};
    for (const auto& f : frames) {
        // Without this the second frame could pass or fail on pixels left by the first.
        ClearSurface(g_backBuffer, 0, 0, 0);
        ship.Draw(100, 200, f.frame, g_backBuffer, 0);
        EXPECT_EQ(At(100, 200), Packed(f.color)) << "frame " << f.frame;
        // The column just left of the sprite stays black, which shows that the drawing starts
        // exactly at x = 100.
        EXPECT_EQ(At(99, 200), 0) << "frame " << f.frame;
        EXPECT_EQ(ship.X(), 100);
        EXPECT_EQ(ship.Y(), 200);
    }
}

TEST_F(RecordsTest, EnemyBoxesFollowTheSlowSpriteAndTheLastPlacing) {
    Enemy enemy;
    enemy.LoadSprites();
    EXPECT_EQ(enemy.width, 60);
    EXPECT_EQ(enemy.height, 30);
    ExpectBoxes({
        {"placed above the top",
         [&] {
             // The box is not clipped to the screen: the top stays at -50 and the bottom is -50 +
             // 30 = -20.
             enemy.SetPosition(100, -50);
             return enemy.GetBox();
         },
         {100, -50, 160, -20}},
        {"explosion with margin 30",
         [&] {
             // The explosion bitmap is only 20 x 20, but the box still uses the slow sprite's 60 x
             // 30: 100 + 60 + 30 = 190 and 200 + 30 + 30 = 260. The slow and fast frames below
             // must give the same box.
             enemy.Draw(100, 200, 2, g_backBuffer, 30);
             return enemy.GetBox();
         },
         {70, 170, 190, 260}},
        {"slow frame, margin 30",
         [&] {
             enemy.Draw(100, 200, 0, g_backBuffer, 30);
             return enemy.GetBox();
         },
         {70, 170, 190, 260}},
        {"fast frame, margin 30",
         [&] {
             enemy.Draw(100, 200, 1, g_backBuffer, 30);
             return enemy.GetBox();
         },
         {70, 170, 190, 260}},
        {"placing after a draw drops the margin",
         [&] {
             // Placing builds a fresh box from the bare size, 300 + 60 = 360 and 400 + 30 = 430,
             // so the margin of 30 from the last draw is gone.
             enemy.SetPosition(300, 400);
             return enemy.GetBox();
         },
         {300, 400, 360, 430}},
        {"a falling saucer",
         [&] {
             enemy.Draw(5, 6, 1, g_backBuffer, 0);
             return enemy.GetBox();
         },
         {5, 6, 65, 36}},
    });
    EXPECT_EQ(enemy.X(), 5);
    EXPECT_EQ(enemy.Y(), 6);
}

TEST_F(RecordsTest, EnemyReleaseFreesItsThreeSpritesOnce) {
    // Taken before the load, because the display's own surfaces may already be in the count; only
    // the difference matters.
    const int before = DirectDrawLiveSurfaceCount();
    Enemy enemy;
    enemy.LoadSprites();
    EXPECT_EQ(DirectDrawLiveSurfaceCount(), before + 3);
    enemy.Release();
    EXPECT_EQ(DirectDrawLiveSurfaceCount(), before);
    // A second release must change nothing, which the null pointers checked below make possible.
    enemy.Release();
    EXPECT_EQ(DirectDrawLiveSurfaceCount(), before);
    for (LPDIRECTDRAWSURFACE7 sprite : enemy.sprites) EXPECT_EQ(sprite, nullptr);
}

TEST_F(RecordsTest, ShotBoxesReachTwentyPixelsPastTheDot) {
    // Static storage is zeroed before the program uses it, which is what an all-zero box relies
    // on; the local shot beside it is read only after it has been placed.
    static Shot neverPlaced;  // static storage, as the game's shots
    Shot shot;
    ExpectBoxes({
        {"never placed", [&] { return neverPlaced.GetBox(); }, {0, 0, 0, 0}},
        {"parked",
         [&] {
             shot.SetPosition(-200, -70);
             return shot.GetBox();
         },
         {-200, -70, -180, -50}},
        {"placed",
         [&] {
             shot.SetPosition(10, 10);
             return shot.GetBox();
         },
         {10, 10, 30, 30}},
        {"drawn with radius 0",
         [&] {
             shot.Draw(10, 10, g_backBuffer, 0);
             return shot.GetBox();
         },
         {10, 10, 30, 30}},
        {"drawn with radius 3",
         [&] {
             // The radius moves the near edges out to 100 - 3 = 97 and 50 - 3 = 47, and the far
             // edges to 100 + 3 + 20 = 123 and 50 + 3 + 20 = 73. The drawn dot is far smaller than
             // this box.
             shot.Draw(100, 50, g_backBuffer, 3);
             return shot.GetBox();
         },
         {97, 47, 123, 73}},
    });
    EXPECT_EQ(shot.X(), 100);
    EXPECT_EQ(shot.Y(), 50);

    // The radius-0 dot is one pixel; the radius-3 dot the 7 x 7 square from (97, 47) to (103, 53).
    int lit = 0, litOutside = 0;
    // Both dots drawn by the steps above are still in the buffer, so a full scan counts them
    // together: 1 + 7 x 7 = 50 lit pixels, and none elsewhere.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            if (At(x, y) == 0) continue;
            EXPECT_EQ(At(x, y), 0xFFFF);
            bool inDot = (x == 10 && y == 10) || (x >= 97 && x <= 103 && y >= 47 && y <= 53);
            (inDot ? lit : litOutside)++;
        }
    EXPECT_EQ(lit, 1 + 49);
    EXPECT_EQ(litOutside, 0);
}

TEST_F(RecordsTest, EachItemKindLoadsItsOwnSprite) {
    const struct {
        int kind;
        int width, height;
    } kinds[] = {{kItemSuperBomb, 32, 32}, {kItemExtraGuns, 30, 28}, {kItemRapidFire, 28, 26}, {kItemNapalm, 32, 24}};
    for (const auto& k : kinds) {
        Item item;
        // Set before the load, since the box built by LoadSprite starts at the item's current x
        // and at y = -50. The super bomb's box thus runs from (123, -50) to (155, -18).
        item.x = 123;
        EXPECT_EQ(item.LoadSprite(k.kind), 0) << "kind " << k.kind;
        EXPECT_EQ(EdgesOf(item.GetBox()), Edges(123, -50, 123 + k.width, -50 + k.height)) << "kind " << k.kind;
        EXPECT_EQ(item.width, k.width);
        EXPECT_EQ(item.height, k.height);
    }
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(RecordsTest, ItemBoxesAndTheStretchedDraw) {
    Item powerUp;
    Napalm napalm;
    powerUp.LoadSprite(kItemSuperBomb);
    napalm.LoadSprite(kItemNapalm);
    ExpectBoxes({
        {"napalm parked",
         [&] {
             napalm.SetPosition(-200, -70);
             return napalm.GetBox();
         },
         {-200, -70, -168, -46}},
        {"placed",
         [&] {
             powerUp.SetPosition(300, 200);
             return powerUp.GetBox();
         },
         {300, 200, 332, 232}},
        {"drawn there, margin 0",
         [&] {
             powerUp.Draw(300, 200, g_backBuffer, 0);
             return powerUp.GetBox();
         },
         {300, 200, 332, 232}},
        {"drawn with margin 30",
         [&] {
             // Here the margin stretches the picture as well as the box: 300 - 30 = 270 and 300 +
             // 32 + 30 = 362 across, so the 32 x 32 sprite fills 92 x 92 pixels.
             powerUp.Draw(300, 200, g_backBuffer, 30);
             return powerUp.GetBox();
         },
         {270, 170, 362, 262}},
    });
    // The sprite covers the whole enlarged box and nothing beyond it.
    EXPECT_EQ(At(270, 170), Packed(kPowerUp));
    // A RECT's right and bottom edges lie one past the last pixel, so 361 and 261 are painted
    // while 362 and 262 stay black.
    EXPECT_EQ(At(361, 261), Packed(kPowerUp));
    EXPECT_EQ(At(269, 170), 0);
    EXPECT_EQ(At(362, 261), 0);
    EXPECT_EQ(At(300, 262), 0);

    EXPECT_FLOAT_EQ(powerUp.VY(), 0.6f);
    EXPECT_FLOAT_EQ(powerUp.vx, 0.0f);
    EXPECT_FLOAT_EQ(napalm.VY(), -0.3f);
    EXPECT_FLOAT_EQ(napalm.vx, 0.0f);
    // The position is the one passed to Draw, not the enlarged box's top of 170.
    EXPECT_EQ(powerUp.Y(), 200);
    EXPECT_EQ(napalm.Y(), -70);
}

}  // namespace

namespace {

// The game started from a copy of the generated data with one sprite bitmap taken away.
struct MissingSprite {
    const char* file;
    // Both members are functions because the parameters are built when the suite is registered,
    // before StartGame has set up the records they look at.
    std::function<RECT()> box;  // the box of a record that lost its picture
    std::function<bool()> pictureLost;
};

class MissingSpriteTest : public GameTest, public ::testing::WithParamInterface<MissingSprite> {};

TEST_P(MissingSpriteTest, TheGameRunsOnAndNamesTheFileOnce) {
    ScratchDir data;
    namespace fs = std::filesystem;
    const auto copying = fs::copy_options::recursive;
    // These source paths are relative, so the copying has to come before the working directory
    // changes; the file is then removed from the copy alone.
    fs::copy("bitmaps", data.path() / "bitmaps", copying);
    fs::copy("sounds", data.path() / "sounds", copying);
    fs::remove(data.path() / "bitmaps" / GetParam().file);
    WorkingDirectory cwd(data.path());

    ASSERT_EQ(StartGame(), 0);
    // Sixty frames give a report repeated on each frame the chance to show up; the count of
    // exactly one below would then fail.
    for (int frame = 0; frame < 60; ++frame) ASSERT_EQ(RunFrame(), 0) << "frame " << frame;

    EXPECT_TRUE(GetParam().pictureLost());
    // Only the extent is compared, as a record without its picture has no width or height but may
    // stand anywhere.
    const RECT box = GetParam().box();
    EXPECT_EQ(box.right - box.left, 0);
    EXPECT_EQ(box.bottom - box.top, 0);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    ASSERT_EQ(headless::Problems().size(), 1u);
    EXPECT_NE(headless::Problems()[0].find(std::string("bitmaps/") + GetParam().file), std::string::npos)
        << headless::Problems()[0];
}

// Started where no data is, with no data directory either: one line names the
// places searched, not one line for each of the game's files.
TEST_F(GameTest, WithNoDataAnywhereOneLineNamesThePlacesSearched) {
    ScratchDir empty;
    WorkingDirectory cwd(empty.path());
    headless::SetDataDirectories({(empty.path() / "share" / "orvane").string()});

    ASSERT_EQ(StartGame(), 0);
    for (int frame = 0; frame < 10; ++frame) ASSERT_EQ(RunFrame(), 0) << "frame " << frame;
    // Shut down before the problems are counted, so a complaint raised on the way out would count
    // too.
    GameShutdown();

    // The setting is not tied to this test's scope, so it is put back to empty for the tests that
    // follow.
    headless::SetDataDirectories({});
    ASSERT_EQ(headless::Problems().size(), 1u);
    const std::string& line = headless::Problems()[0];
    // The path is made canonical because a working directory is reported with symbolic links
    // resolved; the comma after it shows that another place follows in the same line.
    EXPECT_NE(line.find(std::filesystem::canonical(empty.path()).string() + ", "), std::string::npos) << line;
    EXPECT_NE(line.find((empty.path() / "share" / "orvane").string()), std::string::npos) << line;
    EXPECT_EQ(line.find('\\'), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Sprites, MissingSpriteTest,
    ::testing::Values(MissingSprite{"shipstill.bmp", [] { return g_ship->GetBox(); },
                                    [] { return g_ship->sprites[0] == nullptr && g_ship->sprites[1] != nullptr; }},
                      MissingSprite{"ufo.bmp", [] { return g_enemies[0].GetBox(); },
                                    [] {
                                        // Every enemy must lack the slow sprite and still have its
                                        // explosion sprite, so one missing file costs only its own
                                        // picture.
                                        for (int i = 0; i < kEnemyTotal; ++i)
                                            if (g_enemies[i].sprites[0] != nullptr ||
                                                g_enemies[i].sprites[2] == nullptr)
                                                return false;
                                        return true;
                                    }},
                      MissingSprite{"napalm.bmp", [] { return g_napalm->GetBox(); },
                                    [] { return g_napalm->sprite == nullptr; }},
                      MissingSprite{"rapidfirepowerup.bmp", [] { return g_items[2].GetBox(); },
                                    [] { return g_items[2].sprite == nullptr && g_items[1].sprite != nullptr; }}),
    [](const ::testing::TestParamInfo<MissingSprite>& info) {
        // gtest allows only letters, digits and underscores in a parameter's name, so the
        // extension is cut off: "ufo.bmp" becomes "ufo". The names must also differ from one
        // another.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

}  // namespace
