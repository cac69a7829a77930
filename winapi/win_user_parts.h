// What the user stand-in's windows, icons and images share.
#pragma once

#include "bitmap_file.h"
#include "win_user.h"

struct HICON__ {
    BitmapPixels image;
};

// Each main window starts a new run of the game: the sprites kept and the
// missing files already reported belong to the run before.
void ForgetLoadedImages();
