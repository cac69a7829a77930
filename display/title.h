// The timed title slides shown once at the end of start-up.
#pragma once

#include <ddraw.h>

void PlayTitleSequence(LPDIRECTDRAWSURFACE7 target, const char* firstSlide);
