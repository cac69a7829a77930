// The player's actions: steering the ship, the volley of shots and the napalm.
#pragma once

extern int g_shotsLive;
extern int g_napalmLive;

void MoveShip();
void WrapShip();
void FireShots();
void LaunchNapalm();
void SetShotSpeeds();
void MoveShots();
void MoveNapalm();
void RetireShots();
void RetireNapalm();
