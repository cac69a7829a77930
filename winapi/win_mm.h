// The multimedia millisecond clock.
#pragma once

#include "win_types.h"

// Milliseconds since an arbitrary start, wrapping at 2^32 like the real clock.
DWORD timeGetTime();
