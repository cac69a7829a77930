// The game's world objects, built before the entry point runs.
#pragma once

#include <windows.h>

#include "app/instance.h"
#include "world/enemy.h"
#include "world/item.h"
#include "world/ship.h"
#include "world/shot.h"

constexpr int kEnemyTotal = 20;
constexpr int kShotTotal = 3;
constexpr int kPowerUpTotal = 3;

extern Ship* g_ship;
extern Shot g_shots[kShotTotal];
extern Enemy* g_enemies;
extern Napalm* g_napalm;
extern Item* g_items;
