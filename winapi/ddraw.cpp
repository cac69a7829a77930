/*
 * Emulates a DirectDraw 7 device in memory: surfaces are arrays of 16-bit pixels, and only a flip
 * of the primary surface hands a picture to the host. Setup has a fixed order: exclusive
 * cooperative level, then the display mode, which opens the display, then the primary surface,
 * which brings its own back buffer. Blits write into a surface's pixels and record the touched
 * area, and a flip swaps both buffers and compares those records to tell the host what changed.
 * The device and its surfaces share one state object, through which surfaces learn that the device
 * is gone.
 */
#include "ddraw.h"

#include <algorithm>
#include <cstring>

#include "drawn_blocks.h"
#include "gdi_objects.h"
#include "host.h"
#include "injected_faults.h"
#include "seam.h"

namespace ddraw_detail {
// Held by shared_ptr from the device and its surfaces, so a surface that outlives the device can
// still read alive and report itself lost.
struct DeviceState {
    bool alive = true;
    HWND window = nullptr;
    bool exclusive = false;
    bool displayOpen = false;
    int modeWidth = 0;
    int modeHeight = 0;
};
}  // namespace ddraw_detail

using ddraw_detail::DeviceState;

const GUID IID_IDirectDraw7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

namespace {

// Goes up in the surface constructor and down in the destructor, so a primary surface counts as
// two: itself and the back buffer it creates.
int g_liveSurfaces = 0;
std::vector<int> g_stretchColumns;
// Counted across every flip chain, so that a host never takes a picture of
// one chain for the one before a picture of another.
uint64_t g_flips = 0;

// The only mode the stand-in can set: the game's fixed screen.
constexpr int kModeWidth = 800;
constexpr int kModeHeight = 600;
constexpr int kModeBits = 16;
// At two bytes a pixel this is 32 MiB; a 4096 x 4096 surface just fits.
constexpr int64_t kMaxSurfacePixels = 16 * 1024 * 1024;

// An inverted rectangle counts as empty too, which is how a clip that leaves nothing shows up.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Black and white, the colours the game clears to, repeat one byte: the C
// library's memset, tuned to the machine, fills them fastest.
void FillPixels(uint16_t* first, size_t count, uint16_t color) {
    // Compares the low byte with the high one: 0x0000 and 0xFFFF take the memset path, while
    // 0xF800 (0x00 against 0xF8) has to be written as whole words.
    if ((color & 0xFF) == (color >> 8))
        std::memset(first, color & 0xFF, count * sizeof(uint16_t));
    else
        std::fill_n(first, count, color);
}

}  // namespace

int DirectDrawLiveSurfaceCount() { return g_liveSurfaces; }

HRESULT WINAPI DirectDrawCreate(GUID*, LPDIRECTDRAW* out, void* outer) {
    if (out == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (host::ShouldFail(InjectedFault::DirectDrawCreate)) return DDERR_GENERIC;
    *out = new IDirectDraw();
    return DD_OK;
}

HRESULT IDirectDraw::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    // The injected fault is consulted only once the interface id has matched, so asking for
    // another interface doesn't reach it.
    if (!(iid == IID_IDirectDraw7) || host::ShouldFail(InjectedFault::QueryInterface)) return E_NOINTERFACE;
    *out = new IDirectDraw7();
    return DD_OK;
}

IDirectDraw7::IDirectDraw7() : state_(std::make_shared<DeviceState>()) {}

IDirectDraw7::~IDirectDraw7() {
    // Releasing the device gives the screen back; its surfaces may outlive it
    // but are lost from here on.
    state_->alive = false;
    // The display is closed only if this device's SetDisplayMode opened it.
    if (state_->displayOpen) host::CloseDisplay();
    state_->displayOpen = false;
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND hwnd, DWORD flags) {
    if (host::ShouldFail(InjectedFault::DisplaySetCooperativeLevel)) return DDERR_GENERIC;
    bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    // Exclusive mode needs both a window and the fullscreen flag; on refusal the earlier window
    // and level stay in force.
    if (exclusive && (hwnd == nullptr || !(flags & DDSCL_FULLSCREEN))) return DDERR_INVALIDPARAMS;
    state_->window = hwnd;
    state_->exclusive = exclusive;
    return DD_OK;
}

HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD, DWORD) {
    if (host::ShouldFail(InjectedFault::SetDisplayMode)) return DDERR_INVALIDMODE;
    // SetCooperativeLevel must have granted exclusive mode first.
    if (!state_->exclusive) return DDERR_NOEXCLUSIVEMODE;
    if (width != kModeWidth || height != kModeHeight || bitsPerPixel != kModeBits) return DDERR_INVALIDMODE;
    // A repeated call with the same mode keeps the display that is already open.
    if (!state_->displayOpen) {
        std::string why;
        if (!host::OpenDisplay(int(width), int(height), &why)) {
            host::ReportProblem("display: " + why);
            return DDERR_INVALIDMODE;
        }
        state_->displayOpen = true;
    }
    // CreateSurface takes the primary surface's size from here, not from its descriptor.
    state_->modeWidth = int(width);
    state_->modeHeight = int(height);
    return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(LPDDSURFACEDESC2 desc, IDirectDrawSurface7** out, void* outer) {
    if (desc == nullptr || out == nullptr || outer != nullptr || desc->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (host::ShouldFail(InjectedFault::CreateSurface)) return DDERR_OUTOFMEMORY;
    DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;

    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (!state_->displayOpen) return DDERR_NOEXCLUSIVEMODE;
        // The one accepted primary layout is a flip chain with exactly one back buffer, since Flip
        // swaps just two sets of pixels.
        bool flipChain = (caps & DDSCAPS_FLIP) && (caps & DDSCAPS_COMPLEX);
        bool oneBackBuffer = (desc->dwFlags & DDSD_BACKBUFFERCOUNT) && desc->dwBackBufferCount == 1;
        if (!flipChain || !oneBackBuffer) return DDERR_INVALIDPARAMS;
        auto* primary =
            new IDirectDrawSurface7(state_, state_->modeWidth, state_->modeHeight, caps | DDSCAPS_FRONTBUFFER);
        *out = primary;
        return DD_OK;
    }

    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    int64_t width = desc->dwWidth, height = desc->dwHeight;
    if (width <= 0 || height <= 0 || width * height > kMaxSurfacePixels) return DDERR_INVALIDPARAMS;
    *out = new IDirectDrawSurface7(state_, int(width), int(height), caps | DDSCAPS_OFFSCREENPLAIN);
    return DD_OK;
}

HRESULT IDirectDraw7::CreateClipper(DWORD, IDirectDrawClipper** out, void* outer) {
    if (out == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (host::ShouldFail(InjectedFault::CreateClipper)) return DDERR_GENERIC;
    *out = new IDirectDrawClipper();
    return DD_OK;
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND hwnd) {
    if (host::ShouldFail(InjectedFault::SetHWnd)) return DDERR_GENERIC;
    // The window serves only as a sign that clipping is wanted: ClipTo tests it for null and cuts
    // to the surface bounds, not to the window's area.
    hwnd_ = hwnd;
    return DD_OK;
}

IDirectDrawSurface7::IDirectDrawSurface7(std::shared_ptr<DeviceState> device, int width, int height, DWORD caps)
    : device_(std::move(device)),
      width_(width),
      height_(height),
      caps_(caps),
      pixels_(size_t(width) * size_t(height), 0) {
    ++g_liveSurfaces;
    // Only the two buffers of a flip chain keep a record of drawn blocks; on other surfaces drawn_
    // stays null, hence the null checks wherever it is used.
    if (caps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_BACKBUFFER)) drawn_ = std::make_unique<DrawnBlocks>(width, height);
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        // The back buffer is built without the primary flag, so its own constructor run stops here
        // instead of creating another one. This surface holds the reference until its destructor
        // releases it.
        backBuffer_ = new IDirectDrawSurface7(device_, width, height, DDSCAPS_BACKBUFFER);
        flipped_ = std::make_unique<DrawnBlocks>(width, height);
    }
}

IDirectDrawSurface7::~IDirectDrawSurface7() {
    if (dc_ != nullptr) gdi::DestroySurfaceDC(dc_);
    if (clipper_ != nullptr) clipper_->Release();
    if (backBuffer_ != nullptr) backBuffer_->Release();
    --g_liveSurfaces;
}

// The copy half of copy-on-write: pixels handed out by SharePixels are duplicated before the first
// write, so whoever holds the snapshot keeps seeing the old picture. It does nothing when the
// surface already owns its pixels.
void IDirectDrawSurface7::OwnPixels() {
    if (shared_) {
        pixels_ = *shared_;
        shared_.reset();
    }
}

// For callers that may write anywhere: the record of drawn blocks can't be trusted afterwards, so
// it is dropped.
uint16_t* IDirectDrawSurface7::Pixels() {
    if (drawn_ != nullptr) drawn_->Forget();
    return PixelsToDraw();
}

// Leaves the drawn record alone, so the caller must report what it writes through NoteDrawn, or
// Filled for a whole fill. Otherwise a later FillWhole would leave stale pixels behind.
uint16_t* IDirectDrawSurface7::PixelsToDraw() {
    OwnPixels();
    return pixels_.data();
}

void IDirectDrawSurface7::NoteDrawn(const RECT& area) {
    if (drawn_ != nullptr) drawn_->Drew(area);
}

// Moves the pixels into the shared buffer without copying them; a copy is made only if the surface
// is drawn on later. Until then, repeated calls return the same buffer.
std::shared_ptr<const std::vector<uint16_t>> IDirectDrawSurface7::SharePixels() {
    if (!shared_) shared_ = std::make_shared<const std::vector<uint16_t>>(std::move(pixels_));
    pixels_ = std::vector<uint16_t>();
    return shared_;
}

void IDirectDrawSurface7::AdoptPixels(std::shared_ptr<const std::vector<uint16_t>> pixels) {
    // A null or wrongly sized buffer is ignored and the surface keeps its picture, because the
    // blits index by width_ and height_ with no further check.
    if (pixels == nullptr || pixels->size() != size_t(width_) * size_t(height_)) return;
    shared_ = std::move(pixels);
    pixels_ = std::vector<uint16_t>();
    if (drawn_ != nullptr) drawn_->Forget();
}

void IDirectDrawSurface7::FillWhole(uint16_t color) {
    uint16_t* pixels = PixelsToDraw();
    // Outside the blocks drawn since the last fill the colour is already there.
    if (drawn_ != nullptr && drawn_->Known() && drawn_->Fill() == color) {
        drawn_->ForEachDrawnRun([&](int y, int left, int right) {
            FillPixels(pixels + size_t(y) * size_t(width_) + size_t(left), size_t(right - left), color);
        });
    } else {
        FillPixels(pixels, size_t(width_) * size_t(height_), color);
    }
    // Comes last because the loop above still reads the old record of drawn blocks.
    if (drawn_ != nullptr) drawn_->Filled(color);
}

// Cuts rect in place and returns false only when it sticks out with no clipper window set. True
// doesn't mean that something is visible: on a surface 800 wide, left 850 and right 900 become 850
// and 800, so callers test IsEmpty afterwards.
bool IDirectDrawSurface7::ClipTo(RECT& rect) const {
    RECT bounds{0, 0, width_, height_};
    bool inside = rect.left >= 0 && rect.top >= 0 && rect.right <= width_ && rect.bottom <= height_;
    // Without a clipper a rectangle must lie on the surface; with one it is cut to it.
    if (!inside && (clipper_ == nullptr || clipper_->Window() == nullptr)) return false;
    rect.left = std::max(rect.left, bounds.left);
    rect.top = std::max(rect.top, bounds.top);
    rect.right = std::min(rect.right, bounds.right);
    rect.bottom = std::min(rect.bottom, bounds.bottom);
    return true;
}

HRESULT IDirectDrawSurface7::Blt(LPRECT destRect, IDirectDrawSurface7* source, LPRECT sourceRect, DWORD flags,
                                 LPDDBLTFX fx) {
    if (!device_->alive) return DDERR_SURFACELOST;
    RECT dest = destRect ? *destRect : RECT{0, 0, width_, height_};
    if (IsEmpty(dest)) return DDERR_INVALIDRECT;
    // dest stays uncut beside visible, because the scale and the source offset are worked out from
    // the full rectangle.
    RECT visible = dest;
    if (!ClipTo(visible)) return DDERR_INVALIDRECT;

    if (flags & DDBLT_COLORFILL) {
        if (fx == nullptr || fx->dwSize != sizeof(DDBLTFX)) return DDERR_INVALIDPARAMS;
        if (IsEmpty(visible)) return DD_OK;
        auto color = uint16_t(fx->dwFillColor);
        size_t span = size_t(visible.right - visible.left);
        size_t rows = size_t(visible.bottom - visible.top);
        if (span == size_t(width_) && rows == size_t(height_)) {
            FillWhole(color);
            return DD_OK;
        }
        uint16_t* first = PixelsToDraw() + size_t(visible.top) * size_t(width_) + size_t(visible.left);
        // Whole rows lie end to end: one fill covers them all.
        if (span == size_t(width_)) {
            FillPixels(first, span * rows, color);
        } else {
            for (size_t y = 0; y < rows; ++y) FillPixels(first + y * size_t(width_), span, color);
        }
        NoteDrawn(visible);
        return DD_OK;
    }

    if (source == nullptr) return DDERR_INVALIDPARAMS;
    if (!source->device_->alive) return DDERR_SURFACELOST;
    RECT from = sourceRect ? *sourceRect : RECT{0, 0, source->width_, source->height_};
    if (IsEmpty(from) || from.left < 0 || from.top < 0 || from.right > source->width_ || from.bottom > source->height_)
        return DDERR_INVALIDRECT;
    bool keyed = (flags & DDBLT_KEYSRC) != 0;
    if (keyed && !source->hasSourceKey_) return DDERR_INVALIDPARAMS;
    // Tested after the arguments, so a blit that is wholly clipped away still reports a bad source
    // or a missing colour key.
    if (IsEmpty(visible)) return DD_OK;

    const int64_t destWidth = dest.right - dest.left, destHeight = dest.bottom - dest.top;
    const int64_t fromWidth = from.right - from.left, fromHeight = from.bottom - from.top;
    const bool unscaled = destWidth == fromWidth && destHeight == fromHeight;
    const uint16_t key = source->sourceKey_;
    const size_t span = size_t(visible.right - visible.left);
    // Column lookup shared by every row of a stretched copy, kept between
    // calls so that drawing a frame allocates nothing.
    std::vector<int>& columns = g_stretchColumns;
    if (!unscaled) {
        if (columns.size() < span) columns.resize(span);
        // Maps each visible column back to its source column, rounding down. With dest.left -10, a
        // width of 40 and a source 20 wide from 0, the first visible column 0 reads (0 + 10) * 20
        // / 40 = 5, the next also 5, then 6.
        for (size_t i = 0; i < span; ++i)
            columns[i] = int(from.left + (int64_t(visible.left) + int64_t(i) - dest.left) * fromWidth / destWidth);
    }
    // The destination first: should it share its pixels with the source, the
    // source is then read from the copy it keeps.
    uint16_t* destPixels = PixelsToDraw();
    NoteDrawn(visible);
    // The cast to const avoids the writable overload, which would forget the source's drawn blocks
    // and copy its shared pixels just for a read.
    const uint16_t* sourcePixels = static_cast<const IDirectDrawSurface7*>(source)->Pixels();
    for (LONG y = visible.top; y < visible.bottom; ++y) {
        // y stays below dest.bottom, so the result stays below from.bottom; when the heights are
        // equal it is a plain offset.
        int64_t sourceY = from.top + (int64_t(y) - dest.top) * fromHeight / destHeight;
        const uint16_t* in = sourcePixels + size_t(sourceY) * size_t(source->width_);
        uint16_t* out = destPixels + size_t(y) * size_t(width_) + size_t(visible.left);
        if (unscaled) {
            // Skips the source pixels that clipping cut off on the left: with dest.left -10 and
            // visible.left 0, copying starts 10 pixels into the source row.
            const uint16_t* first = in + (from.left + (visible.left - dest.left));
            if (!keyed) {
                // memmove, because a surface may be its own source and the two spans of a row can
                // then overlap.
                std::memmove(out, first, span * sizeof(uint16_t));
            } else {
                // Written as a select rather than a skipped store, so the compiler can vectorise it.
                for (size_t i = 0; i < span; ++i) out[i] = first[i] != key ? first[i] : out[i];
            }
        } else if (!keyed) {
            for (size_t i = 0; i < span; ++i) out[i] = in[columns[i]];
        } else {
            for (size_t i = 0; i < span; ++i) {
                uint16_t pixel = in[columns[i]];
                out[i] = pixel != key ? pixel : out[i];
            }
        }
    }
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Flip(IDirectDrawSurface7* target, DWORD) {
    if (backBuffer_ == nullptr) return DDERR_NOTFLIPPABLE;
    if (!device_->alive || !device_->displayOpen) return DDERR_SURFACELOST;
    if (target != nullptr && target != backBuffer_) return DDERR_INVALIDPARAMS;
    if (host::ShouldFail(InjectedFault::Flip)) return DDERR_SURFACELOST;
    // A real flip exchanges the buffers: the back buffer then holds the frame
    // shown before, which callers must not rely on.
    OwnPixels();
    // Both buffers must own their pixels before the swap: it exchanges only pixels_, so a picture
    // still held in shared_ would stay behind on the wrong surface.
    backBuffer_->OwnPixels();
    pixels_.swap(backBuffer_->pixels_);
    // The drawn records travel with the pixels they describe.
    drawn_.swap(backBuffer_->drawn_);
    host::PictureChanges changes{++g_flips, nullptr};
    // flipped_ is a copy of the record that belonged to the last picture presented. If the two
    // records can't be compared, blocks stays null and the host gets no list of changes.
    if (DrawnBlocks::Differences(*flipped_, *drawn_, &changes_)) changes.blocks = changes_.data();
    *flipped_ = *drawn_;
    seam::NoteFlip(pixels_.data(), width_, height_);
    host::Present(pixels_.data(), width_, height_, changes);
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetAttachedSurface(LPDDSCAPS2 caps, IDirectDrawSurface7** out) {
    if (caps == nullptr || out == nullptr) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (host::ShouldFail(InjectedFault::GetAttachedSurface)) return DDERR_NOTFOUND;
    if (backBuffer_ == nullptr || !(caps->dwCaps & DDSCAPS_BACKBUFFER)) return DDERR_NOTFOUND;
    // The caller receives a reference of its own and must release it, apart from the one the
    // primary holds.
    backBuffer_->AddRef();
    *out = backBuffer_;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::SetClipper(IDirectDrawClipper* clipper) {
    if (host::ShouldFail(InjectedFault::SetClipper)) return DDERR_NOCLIPLIST;
    // The new clipper gains its reference before the old one loses its own, so setting the same
    // clipper again can't destroy it in between.
    if (clipper != nullptr) clipper->AddRef();
    if (clipper_ != nullptr) clipper_->Release();
    clipper_ = clipper;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, LPDDCOLORKEY key) {
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    if (host::ShouldFail(InjectedFault::SetColorKey)) return DDERR_GENERIC;
    // A null key removes the colour key, after which keyed blits from this surface are refused.
    hasSourceKey_ = key != nullptr;
    // Without the colour-space flag only the low value names the key.
    sourceKey_ = key ? uint16_t(key->dwColorSpaceLowValue) : 0;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(LPDDSURFACEDESC2 desc) {
    if (desc == nullptr || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
    if (host::ShouldFail(InjectedFault::GetSurfaceDesc)) return DDERR_GENERIC;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = DWORD(width_);
    desc->dwHeight = DWORD(height_);
    // The pitch is in bytes and rows have no padding: 800 pixels give 1600.
    desc->lPitch = width_ * 2;
    // The masks describe 5-6-5 pixels: five bits of red on top, six of green, five of blue.
    desc->ddpfPixelFormat = DDPIXELFORMAT{sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    desc->ddsCaps.dwCaps = caps_;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetDC(HDC* out) {
    if (out == nullptr) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!device_->alive) return DDERR_SURFACELOST;
    // One device context at a time: a second request fails until ReleaseDC has cleared the first.
    if (dc_ != nullptr) return DDERR_DCALREADYCREATED;
    if (host::ShouldFail(InjectedFault::GetDC)) return DDERR_CANTCREATEDC;
    dc_ = gdi::CreateSurfaceDC(this);
    *out = dc_;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::ReleaseDC(HDC dc) {
    if (dc == nullptr || dc != dc_) return DDERR_INVALIDPARAMS;
    gdi::DestroySurfaceDC(dc_);
    // Cleared before the injected fault is consulted, so even a call that reports failure leaves
    // the surface ready for another GetDC.
    dc_ = nullptr;
    if (host::ShouldFail(InjectedFault::ReleaseDC)) return DDERR_GENERIC;
    return DD_OK;
}

// Brings nothing back: once the device is released alive stays false, so a lost surface remains
// lost.
HRESULT IDirectDrawSurface7::Restore() { return device_->alive ? DD_OK : DDERR_SURFACELOST; }
