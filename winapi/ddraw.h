// DirectDraw 7 stand-in: a display device with one exclusive 800 x 600 x 16 mode,
// a primary flip chain with one back buffer, off-screen surfaces, a clipper,
// colour fills and (stretched, colour-keyed) copies. Surfaces hold RGB565 pixels
// in memory; the host only sees the primary's pixels when it is flipped.
#pragma once

#include <memory>
#include <vector>

#include "win_types.h"

#define DDSCL_FULLSCREEN 0x00000001u
#define DDSCL_ALLOWREBOOT 0x00000002u
#define DDSCL_EXCLUSIVE 0x00000010u

#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_BACKBUFFERCOUNT 0x00000020u
#define DDSD_PIXELFORMAT 0x00001000u

#define DDSCAPS_BACKBUFFER 0x00000004u
#define DDSCAPS_COMPLEX 0x00000008u
#define DDSCAPS_FLIP 0x00000010u
#define DDSCAPS_FRONTBUFFER 0x00000020u
#define DDSCAPS_OFFSCREENPLAIN 0x00000040u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u

#define DDBLT_COLORFILL 0x00000400u
#define DDBLT_KEYSRC 0x00008000u
#define DDBLT_WAIT 0x01000000u

#define DDFLIP_WAIT 0x00000001u
#define DDCKEY_SRCBLT 0x00000008u

#define DDPF_RGB 0x00000040u

#define DD_OK S_OK
#define MAKE_DDHRESULT(code) ((HRESULT)(0x88760000u | (code)))
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_INVALIDOBJECT MAKE_DDHRESULT(130)
#define DDERR_INVALIDRECT MAKE_DDHRESULT(150)
#define DDERR_NOCLIPLIST MAKE_DDHRESULT(205)
#define DDERR_NOEXCLUSIVEMODE MAKE_DDHRESULT(225)
#define DDERR_NOTFOUND MAKE_DDHRESULT(255)
#define DDERR_SURFACELOST MAKE_DDHRESULT(450)
#define DDERR_NOTFLIPPABLE MAKE_DDHRESULT(582)
#define DDERR_INVALIDMODE MAKE_DDHRESULT(590)
#define DDERR_DCALREADYCREATED MAKE_DDHRESULT(620)
#define DDERR_CANTCREATEDC MAKE_DDHRESULT(581)

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};
typedef DDCOLORKEY* LPDDCOLORKEY;

struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};
typedef DDSCAPS2* LPDDSCAPS2;

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

// Laid out to the 124 bytes that callers put in dwSize. The fields the stand-in
// never reads are kept as reserved words so the size stays right.
struct DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD reserved[4];
    DDCOLORKEY colorKeys[4];
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};
typedef DDSURFACEDESC2* LPDDSURFACEDESC2;
static_assert(sizeof(DDSURFACEDESC2) == 124, "callers fill dwSize with 124");

// Laid out to the 100 bytes that callers put in dwSize; only the fill colour is read.
struct DDBLTFX {
    DWORD dwSize;
    DWORD reserved[19];
    DWORD dwFillColor;
    DDCOLORKEY colorKeys[2];
};
typedef DDBLTFX* LPDDBLTFX;
static_assert(sizeof(DDBLTFX) == 100, "callers fill dwSize with 100");

namespace ddraw_detail {
struct DeviceState;
}
class DrawnBlocks;

class IDirectDrawClipper : public RefCounted {
public:
    HRESULT SetHWnd(DWORD flags, HWND hwnd);
    HWND Window() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;

class IDirectDrawSurface7 : public RefCounted {
public:
    HRESULT Blt(LPRECT destRect, IDirectDrawSurface7* source, LPRECT sourceRect, DWORD flags, LPDDBLTFX fx);
    HRESULT Flip(IDirectDrawSurface7* target, DWORD flags);
    HRESULT GetAttachedSurface(LPDDSCAPS2 caps, IDirectDrawSurface7** out);
    HRESULT SetClipper(IDirectDrawClipper* clipper);
    HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key);
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc);
    HRESULT GetDC(HDC* out);
    HRESULT ReleaseDC(HDC dc);
    HRESULT Restore();

    // Direct pixel access for the GDI stand-in, the hosts and tests.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Writing access gives the surface pixels of its own first, should it
    // share them; what is written may be anywhere.
    uint16_t* Pixels();
    const uint16_t* Pixels() const { return shared_ ? shared_->data() : pixels_.data(); }
    // Writing access for drawing that then says where it drew, so that the
    // flip chain keeps knowing which of its parts changed.
    uint16_t* PixelsToDraw();
    void NoteDrawn(const RECT& area);

    // Surfaces filled from the same picture share one set of pixels until one
    // of them is drawn on; the platform layer's bitmap copy hands them around.
    std::shared_ptr<const std::vector<uint16_t>> SharePixels();
    void AdoptPixels(std::shared_ptr<const std::vector<uint16_t>> pixels);

    IDirectDrawSurface7(std::shared_ptr<ddraw_detail::DeviceState> device, int width, int height, DWORD caps);
    ~IDirectDrawSurface7() override;

private:
    bool ClipTo(RECT& rect) const;
    void OwnPixels();
    void FillWhole(uint16_t color);

    std::shared_ptr<ddraw_detail::DeviceState> device_;
    int width_;
    int height_;
    DWORD caps_;
    std::vector<uint16_t> pixels_;                         // empty while shared_ holds them
    std::shared_ptr<const std::vector<uint16_t>> shared_;  // never written in place
    bool hasSourceKey_ = false;
    uint16_t sourceKey_ = 0;
    IDirectDrawClipper* clipper_ = nullptr;
    IDirectDrawSurface7* backBuffer_ = nullptr;  // owned by a primary surface
    HDC dc_ = nullptr;
    // The flip chain's: what each buffer holds, and on the primary, what the
    // picture flipped last held and where the next may differ from it.
    std::unique_ptr<DrawnBlocks> drawn_;
    std::unique_ptr<DrawnBlocks> flipped_;
    std::vector<uint8_t> changes_;
};
typedef IDirectDrawSurface7* LPDIRECTDRAWSURFACE7;

class IDirectDraw7 : public RefCounted {
public:
    HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags);
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags);
    HRESULT CreateSurface(LPDDSURFACEDESC2 desc, IDirectDrawSurface7** out, void* outer);
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer);

    IDirectDraw7();
    ~IDirectDraw7() override;

private:
    std::shared_ptr<ddraw_detail::DeviceState> state_;
};
typedef IDirectDraw7* LPDIRECTDRAW7;

// The first-version device exists only to be asked for the version-7 interface.
class IDirectDraw : public RefCounted {
public:
    HRESULT QueryInterface(REFIID iid, void** out);
};
typedef IDirectDraw* LPDIRECTDRAW;

extern const GUID IID_IDirectDraw7;

HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* out, void* outer);

// How many surfaces exist right now; lets tests see that nothing was left behind.
int DirectDrawLiveSurfaceCount();
