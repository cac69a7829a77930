/*
 * Answers timeGetTime with the host's millisecond clock.
 */
#include "win_mm.h"

#include "host.h"

DWORD timeGetTime() { return host::NowMs(); }
