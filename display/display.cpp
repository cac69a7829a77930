/*
 * Sets up exclusive full-screen DirectDraw in global pointers that the drawing code shares.
 * DisplayInit goes from device to display mode, flip chain and clipper, later steps building on
 * earlier ones. A failed step shows a message and returns -1, leaving what was already made in the
 * globals for DisplayShutdown to release.
 */
#include "display/display.h"

#include <cstring>

LPDIRECTDRAW7 g_ddraw = nullptr;
LPDIRECTDRAWSURFACE7 g_primary = nullptr;
LPDIRECTDRAWSURFACE7 g_backBuffer = nullptr;
LPDIRECTDRAWCLIPPER g_clipper = nullptr;

namespace {

int Fail(HWND hwnd, const char* text) {
    MessageBoxA(hwnd, text, "Error!", MB_OK);
    return -1;
}

// Nulling the pointer lets a repeated shutdown, or one after a partial DisplayInit, pass over what
// is gone or was never made.
template <typename Interface>
void ReleaseAndClear(Interface*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace

int DisplayInit(int width, int height, int bitsPerPixel, HWND hwnd) {
    LPDIRECTDRAW first = nullptr;
    if (FAILED(DirectDrawCreate(nullptr, &first, nullptr))) return Fail(hwnd, "Could not create ddtemp");
    // The first device is only a way to the seventh version; it goes whether or not that was had.
    HRESULT queried = first->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&g_ddraw));
    first->Release();
    if (FAILED(queried)) return Fail(hwnd, "Could not QueryInterface");

    // Exclusive full-screen mode must be granted before a flipping primary surface can be created.
    if (FAILED(g_ddraw->SetCooperativeLevel(hwnd, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE)))
        return Fail(hwnd, "Could not SetCooperativeLevel");
    if (FAILED(g_ddraw->SetDisplayMode(DWORD(width), DWORD(height), DWORD(bitsPerPixel), 0, 0)))
        return Fail(hwnd, "Could not set display mode");

    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (FAILED(g_ddraw->CreateSurface(&desc, &g_primary, nullptr))) return Fail(hwnd, "Could not CreateSurface");

    DDSCAPS2 caps;
    std::memset(&caps, 0, sizeof caps);
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    if (FAILED(g_primary->GetAttachedSurface(&caps, &g_backBuffer))) return Fail(hwnd, "Could not GetAttachedSurface");

    // With the window's clipper attached, blits reaching past the screen edge are cut off there;
    // without one DirectDraw refuses such a rectangle whole.
    if (FAILED(g_ddraw->CreateClipper(0, &g_clipper, nullptr))) return Fail(hwnd, "Could not CreateClipper");
    if (FAILED(g_clipper->SetHWnd(0, hwnd))) return Fail(hwnd, "Could not SetHWND clipper");
    if (FAILED(g_backBuffer->SetClipper(g_clipper))) return Fail(hwnd, "Could not SetClipper");
    return 0;
}

// The device goes last, after the objects created from it.
void DisplayShutdown() {
    ReleaseAndClear(g_clipper);
    ReleaseAndClear(g_backBuffer);
    ReleaseAndClear(g_primary);
    ReleaseAndClear(g_ddraw);
}
