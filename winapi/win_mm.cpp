/*
 * Answers the time query with the seam's clock reading, passed on unchanged.
 */
#include "win_mm.h"

#include "seam.h"

DWORD timeGetTime() { return seam::ReadClock(); }
