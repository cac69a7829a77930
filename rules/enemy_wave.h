// The falling saucers and how many of them the score puts in play.
#pragma once

extern int g_enemyCount;
extern unsigned char g_levelApplied[4];

void FallEnemies();
void RecycleFallenEnemies();
void ApplyDifficultyLevel();
