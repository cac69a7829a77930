#include "display/title.h"

#include <windows.h>

#include "display/bitmap_surface.h"
#include "display/display.h"
#include "display/draw.h"

namespace {

// A plain copy of the whole slide, scaled to the whole target; a slide that
// failed to load is passed over.
void CopySlide(LPDIRECTDRAWSURFACE7 target, LPDIRECTDRAWSURFACE7 slide) {
    if (slide != nullptr) target->Blt(nullptr, slide, nullptr, DDBLT_WAIT, nullptr);
}

void ShowFor(LPDIRECTDRAWSURFACE7 target, DWORD milliseconds) {
    g_primary->Flip(target, DDFLIP_WAIT);
    Sleep(milliseconds);
}

}  // namespace

void PlayTitleSequence(LPDIRECTDRAWSURFACE7 target, const char* firstSlide) {
    LPDIRECTDRAWSURFACE7 slides[4] = {
        LoadBitmapSurfaceEx(g_ddraw, firstSlide, 0, 0),
        LoadBitmapSurfaceEx(g_ddraw, "bitmaps\\background2.bmp", 0, 0),
        LoadBitmapSurfaceEx(g_ddraw, "bitmaps\\background3.bmp", 0, 0),
        LoadBitmapSurfaceEx(g_ddraw, "bitmaps\\background4.bmp", 0, 0),
    };

    CopySlide(target, slides[0]);
    ShowFor(target, 2600);

    // The flip took slide 1 away from the back buffer: lay it down again under the overlay.
    CopySlide(target, slides[0]);
    if (slides[1] != nullptr) DrawSprite(300, 500, slides[1], target, 0, 0, 0);
    ShowFor(target, 2600);

    CopySlide(target, slides[2]);
    ShowFor(target, 2600);

    CopySlide(target, slides[3]);
    ShowFor(target, 2800);

    ClearSurface(target, 0, 0, 0);
    g_primary->Flip(nullptr, DDFLIP_WAIT);

    for (LPDIRECTDRAWSURFACE7 slide : slides)
        if (slide != nullptr) slide->Release();
}
