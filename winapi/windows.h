// The Windows interfaces the game is written against, as one include.
#pragma once

#include "win_gdi.h"
#include "win_kernel.h"
#include "win_mm.h"
#include "win_types.h"
#include "win_user.h"
