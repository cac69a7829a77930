// The frame as a whole: the song keys, and a long scripted game on the
// headless host pinned frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/globals.h"
#include "headless.h"
#include "headless_sound.h"
#include "input/input.h"
#include "rules/enemy_wave.h"
#include "rules/frame.h"
#include "rules/hits.h"
#include "rules/powerups.h"
#include "rules/weapons.h"
#include "world_setup.h"

namespace {

using headless::SoundEvent;

const std::string kSongFiles[] = {"sounds/heynow.mid",  "sounds/letsroll.mid",        "sounds/synthesizer.mid",
                                  "sounds/triumph.mid", "sounds/amazoniankiller.mid", "sounds/runawayherehecomes.mid"};

// The songs the last frame started, each only after every song was stopped.
std::vector<std::string> SongsRestarted() {
    std::vector<std::string> songs;
    bool stopped = false;
    for (const SoundEvent& event : headless::SoundLog()) {
        if (event.kind == SoundEvent::Kind::StopSongs) stopped = true;
        if (event.kind == SoundEvent::Kind::PlaySong) {
            EXPECT_TRUE(stopped) << event.path << " started over another song";
            songs.push_back(event.path);
            stopped = false;
        }
    }
    return songs;
}

using SongKeysTest = RulesTest;

TEST_F(SongKeysTest, AHeldNumberKeyRestartsItsSongInEveryFrame) {
    headless::SetKey(DIK_3, true);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(RunHeardFrame(), 0);
        EXPECT_EQ(SongsRestarted(), std::vector<std::string>{kSongFiles[2]}) << frame;
    }
    headless::SetKey(DIK_3, false);
    ASSERT_EQ(RunHeardFrame(), 0);
    EXPECT_TRUE(headless::SongsStarted().empty());
}

TEST_F(SongKeysTest, WithKeysOneAndSixDownSongSixIsLeftPlaying) {
    headless::SetKey(DIK_1, true);
    headless::SetKey(DIK_6, true);
    ASSERT_EQ(RunHeardFrame(), 0);
    EXPECT_EQ(SongsRestarted(), (std::vector<std::string>{kSongFiles[0], kSongFiles[5]}));
}

// FNV-1a's xor and multiply over 64-bit words (four pixels at a time), with
// the high half folded down after each step so that every bit of a word
// reaches every bit of the hash.
class Digest {
public:
    void Add(uint64_t word) {
        hash_ = (hash_ ^ word) * 0x100000001B3ull;
        hash_ ^= hash_ >> 32;
    }
    void AddInt(int value) { Add(uint32_t(value)); }
    void AddPixels(const std::vector<uint16_t>& pixels) {
        for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
            uint64_t word;
            std::memcpy(&word, &pixels[i], sizeof word);
            Add(word);
        }
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

std::string Hex(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(value));
    return text;
}

bool IsFlag(int value) { return value == 0 || value == 1; }

// The player's hand for frame f: chases a falling power-up, else steers under
// the lowest saucer with the guns held down and dodges one about to ram; now
// and then sweeps off the left edge, flies out over the top, sets off a held
// bomb, switches songs and varies the frame time.
struct Script {
    int dx = 0, dy = 0;
    bool left = false, right = false, space = false;
    int songKey = 0;
    uint32_t frameMs = 16;

    static int Towards(int from, int to, int limit) { return std::clamp(to - from, -limit, limit); }

    static Script For(int f) {
        Script s;
        s.frameMs = f % 211 == 0 ? 70 : uint32_t(6 + (f * 7) % 19);
        RECT ship = g_ship->GetBox();
        int shipCentre = (ship.left + ship.right) / 2;
        int phase = f % 600;
        if (phase >= 500 && phase < 530) {
            s.dx = -35;
        } else if (phase >= 530 && phase < 550) {
            s.dy = phase < 540 ? -30 : 30;
        } else {
            const Item& powerUp = g_items[g_itemKind];
            int aim = 400, threat = -1;
            if (g_itemLive != 0 && powerUp.Y() < 560) {
                aim = powerUp.X() + 16;
            } else {
                int lowest = -1;
                for (int i = 0; i < g_enemyCount; ++i)
                    if (g_enemies[i].Y() > lowest && g_enemies[i].Y() < 440) {
                        lowest = g_enemies[i].Y();
                        aim = g_enemies[i].X() + 30;
                    }
            }
            for (int i = 0; i < g_enemyCount; ++i) {
                RECT box = g_enemies[i].GetBox();
                if (box.bottom > 480 && box.top < 590 && box.right > ship.left - 20 && box.left < ship.right + 20)
                    threat = (box.left + box.right) / 2;
            }
            if (threat >= 0) aim = threat < shipCentre ? shipCentre + 40 : shipCentre - 40;
            s.dx = Towards(shipCentre, aim, 24);
            s.dy = Towards(g_ship->Y(), 540, 10);
        }
        s.left = f % 50 < 45;
        s.right = f % 120 < 60;
        s.space = g_hasBomb != 0 && f % 25 == 0;
        if (f % 450 == 100) s.songKey = 1 + (f / 450) % 6;
        return s;
    }
};

// The run's state (score, counts, flags, every record's place) and its frames'
// pixels, kept apart so that a failure says whether the rules' sequence moved
// or only what is drawn (artwork, font, drawing). To regenerate after an
// intended change: run this test, check the run still plays right, and copy the
// digests it prints here.
constexpr uint64_t kStateDigest = 0x25c5cd7f610f6048ull;
constexpr uint64_t kPixelDigest = 0xf9ecc6a82dd8efe2ull;
constexpr int kSessionFrames = 3000;

using SessionTest = GameTest;

TEST_F(SessionTest, AScriptedGamePlaysEveryLevelAndPowerAndKeepsItsSequence) {
    headless::SetClock(1000);
    ASSERT_EQ(StartGame(), 0);

    Digest state, pixels;
    int previousScore = 0, rams = 0, bombs = 0, highestCount = 0;
    bool wrapped = false, picked[3] = {false, false, false};
    for (int f = 0; f < kSessionFrames; ++f) {
        Script s = Script::For(f);
        headless::MoveMouse(s.dx, s.dy);
        headless::SetButtons(s.left, s.right);
        headless::SetKey(DIK_SPACE, s.space);
        for (int k = 1; k <= 6; ++k) headless::SetKey(DIK_1 + k - 1, k == s.songKey);
        int itemKind = g_itemKind, itemLive = g_itemLive, presents = headless::PresentCount();
        int shipX = g_ship->X();

        headless::ClearSoundLog();
        ASSERT_EQ(RunFrame(s.frameMs), 0) << f;

        ASSERT_EQ(headless::PresentCount(), presents + 1);
        ASSERT_EQ(g_frameTime, s.frameMs);
        int scoreChange = g_score - previousScore;
        ASSERT_EQ(scoreChange % 1000, 0) << f;
        bool bombWent = PlaysOf("bombexplode.wav") > 0;
        if (scoreChange > 0) {
            ASSERT_TRUE(PlaysOf("explode.wav") > 0 || bombWent) << f;
        }
        ASSERT_TRUE(g_enemyCount == 3 || g_enemyCount == 8 || g_enemyCount == 13 || g_enemyCount == 20) << f;
        for (int flag : {g_shotsLive, g_napalmLive, g_itemLive, g_hasBomb, g_tripleShot, g_rapidFire})
            ASSERT_TRUE(IsFlag(flag)) << f;
        for (unsigned char applied : g_levelApplied) ASSERT_TRUE(IsFlag(applied)) << f;
        ASSERT_GE(g_itemKind, 0);
        ASSERT_LE(g_itemKind, 2);
        for (int i = 0; i < g_enemyCount; ++i) {
            ASSERT_GE(g_enemies[i].X(), 0) << f << " saucer " << i;
            ASSERT_LT(g_enemies[i].X(), 800) << f << " saucer " << i;
            ASSERT_GE(g_enemies[i].Y(), -300) << f << " saucer " << i;
            ASSERT_LE(g_enemies[i].Y(), 600) << f << " saucer " << i;
        }
        ASSERT_EQ(g_napalmLive, g_napalm->Y() >= 0 && g_napalm->Y() <= 600) << f;
        if (g_itemLive == 0) {
            ASSERT_LT(g_items[g_itemKind].Y(), 0) << f;
        }
        if (g_shotsLive != 0) {
            for (int j = 0; j < (g_tripleShot != 0 ? kShotTotal : 1); ++j) ASSERT_GE(g_shots[j].Y(), 0) << f;
        }

        if (itemLive == 1 && g_itemLive == 0 && PlaysOf("gotbomb.wav") > 0) picked[itemKind] = true;
        if (scoreChange < 0 && scoreChange % 3000 == 0) ++rams;
        bombs += bombWent ? 1 : 0;
        wrapped |= (shipX < 0) != (g_ship->X() < 0) && std::abs(g_ship->X() - shipX) > 400;
        highestCount = std::max(highestCount, g_enemyCount);
        previousScore = g_score;

        state.Add(uint64_t(f));
        for (int value : {g_score, g_enemyCount, g_ship->X(), g_ship->Y(), g_napalm->X(), g_napalm->Y(), g_itemKind,
                          g_itemLive, g_shotsLive, g_napalmLive, g_hasBomb, g_tripleShot, g_rapidFire})
            state.AddInt(value);
        for (int i = 0; i < kEnemyTotal; ++i) {
            state.AddInt(g_enemies[i].X());
            state.AddInt(g_enemies[i].Y());
        }
        for (const Shot& shot : g_shots) {
            state.AddInt(shot.X());
            state.AddInt(shot.Y());
        }
        for (int k = 0; k < kPowerUpTotal; ++k) {
            state.AddInt(g_items[k].X());
            state.AddInt(g_items[k].Y());
        }
        pixels.AddPixels(headless::LastPresented());
    }

    std::printf("session: score %d, saucers %d, rams %d, bombs %d, picked %d%d%d, wrapped %d\n", g_score, highestCount,
                rams, bombs, picked[0], picked[1], picked[2], wrapped);
    EXPECT_EQ(highestCount, 20) << "every level is reached";
    EXPECT_TRUE(picked[0] && picked[1] && picked[2]) << "every power is picked up";
    EXPECT_GT(bombs, 0);
    EXPECT_GT(rams, 0);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(state.Value(), kStateDigest) << "state digest " << Hex(state.Value());
    EXPECT_EQ(pixels.Value(), kPixelDigest) << "pixel digest " << Hex(pixels.Value());
}

}  // namespace
