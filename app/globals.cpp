// All world objects are defined here, in this order, because C++ orders static
// construction only within one file: the saucers and the items draw their
// constructor values from the unseeded random generator, so this order decides
// every saucer's falling speed.
#include "app/globals.h"

Ship* g_ship = new Ship(400, 540, 0);
Shot g_shots[kShotTotal];
Enemy* g_enemies = new Enemy[kEnemyTotal];
Napalm* g_napalm = new Napalm;
Item* g_items = new Item[kPowerUpTotal];
HINSTANCE g_hInstance = nullptr;
