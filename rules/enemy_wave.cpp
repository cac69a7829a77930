#include "rules/enemy_wave.h"

#include <cstdlib>

#include "app/globals.h"
#include "display/display.h"
#include "rules/frame.h"
#include "rules/hits.h"
#include "rules/screen.h"

int g_enemyCount = 1;
unsigned char g_levelApplied[4] = {0, 0, 0, 0};

namespace {

constexpr float kFastSpeed = 0.3f;

constexpr int kLevelEnemyCounts[4] = {3, 8, 13, 20};

// The score ranges do not overlap, so exactly one level matches a score.
int LevelForScore(int score) {
    if (score <= 8000) return 0;
    if (score <= 30000) return 1;
    if (score <= 100000) return 2;
    return 3;
}

}  // namespace

void FallEnemies() {
    for (int i = 0; i < g_enemyCount; ++i) {
        Enemy& enemy = g_enemies[i];
        if (enemy.GetBox().right > kScreenWidth) enemy.SetPosition(rand() % 800, enemy.Y());
        int frame = enemy.Speed() >= kFastSpeed ? 1 : 0;
        // Saucers truncate the step alone: below one pixel per frame they stand still.
        int step = TruncateToPixels(double(enemy.Speed()) * double(g_frameTime));
        enemy.Draw(enemy.X(), enemy.Y() + step, frame, g_backBuffer, 0);
    }
}

void RecycleFallenEnemies() {
    for (int i = 0; i < g_enemyCount; ++i) {
        if (g_enemies[i].Y() > kScreenHeight) {
            g_enemies[i].SetPosition(rand() % 800, -50);
            g_score -= 1000;
        }
    }
}

// Each level is applied once, the first time a frame ends with the score in its range.
void ApplyDifficultyLevel() {
    int level = LevelForScore(g_score);
    if (g_levelApplied[level] == 0) {
        g_enemyCount = kLevelEnemyCounts[level];
        g_levelApplied[level] = 1;
    }
}
