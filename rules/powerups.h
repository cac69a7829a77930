// The power-ups that drop about every four seconds.
#pragma once

#include <cstdint>

extern int g_itemKind;
extern int g_itemLive;
extern uint32_t g_itemClock;
extern uint32_t g_itemElapsed;

void FallPowerUp();
void RunDropTimer();
void PickUpPowerUp();
void LosePowerUp();
