// The desktop picture: the 800 x 600 RGB565 frame scaled to fill the screen
// with its aspect ratio kept, presented with vsync and paced to the refresh.
#include <time.h>

#include <vector>

#include "host.h"
#include "sdl_host.h"
#include "sdl_settings.h"

namespace {

constexpr int kFallbackRefreshHz = 60;

// Everything the display code remembers, in the single g_video below. CreateMainWindow fills the
// wishes (caption, size, icon), OpenDisplay turns them into SDL objects, Present draws through
// those, and the two closing functions release them.
struct VideoState {
    // Set by the first attempt, not by success: startError tells the two apart, and a failed start
    // is not tried again.
    bool started = false;
    std::string startError;
    bool windowWanted = false;
    std::string caption;
    int windowWidth = 0;
    int windowHeight = 0;
    // A copy of the caller's pixels, since the window that shows them is made later, in
    // OpenDisplay.
    std::vector<uint32_t> icon;
    int iconWidth = 0;
    int iconHeight = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    int64_t framePeriodNs = 0;
    // Monotonic time the current frame is held until; 0 means no frame has been shown since the
    // display opened.
    int64_t nextFlipNs = 0;
};

VideoState g_video;

int64_t MonotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The deadline is absolute, so when a signal cuts the sleep short, the retry waits only for what
// is left and the schedule doesn't drift.
void SleepUntilNs(int64_t deadline) {
    timespec until{time_t(deadline / 1000000000), long(deadline % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

// The texture goes first because SDL frees a renderer's textures along with it, which would leave
// the texture pointer dangling. Clearing both pointers makes a second call do nothing and makes
// Present return early.
void DestroyRenderer() {
    if (g_video.texture != nullptr) SDL_DestroyTexture(g_video.texture);
    if (g_video.renderer != nullptr) SDL_DestroyRenderer(g_video.renderer);
    g_video.texture = nullptr;
    g_video.renderer = nullptr;
}

}  // namespace

namespace sdl_host {

SDL_Window* Window() { return g_video.window; }

// Both the program's entry and OpenDisplay may call this; the work is done once and later calls
// repeat the first result. Input is started only after SDL's video and events are up. A null why
// is accepted here.
bool StartVideo(std::string* why) {
    if (!g_video.started) {
        g_video.started = true;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            g_video.startError = std::string("no display: ") + SDL_GetError();
        else
            StartInput();
    }
    if (!g_video.startError.empty()) {
        if (why != nullptr) *why = g_video.startError;
        return false;
    }
    return true;
}

}  // namespace sdl_host

namespace host {

// Only records what is wanted; no SDL call is made, so it works before video has started.
void CreateMainWindow(const char* caption, int width, int height, const IconImage* icon) {
    // The desktop window appears when the display is taken: created full screen
    // from the start, it gets the screen's size even where no window manager
    // would resize it later.
    g_video.caption = caption;
    g_video.windowWidth = width;
    g_video.windowHeight = height;
    g_video.icon.clear();
    g_video.iconWidth = g_video.iconHeight = 0;
    if (icon != nullptr) {
        g_video.icon.assign(icon->pixels, icon->pixels + size_t(icon->width) * size_t(icon->height));
        g_video.iconWidth = icon->width;
        g_video.iconHeight = icon->height;
    }
    g_video.windowWanted = true;
}

// Withdraws the wish as well as the window, so OpenDisplay refuses until CreateMainWindow is
// called again. The renderer draws into the window and has to go before it.
void DestroyMainWindow() {
    g_video.windowWanted = false;
    DestroyRenderer();
    if (g_video.window != nullptr) SDL_DestroyWindow(g_video.window);
    g_video.window = nullptr;
}

void SetCursorVisible(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// Builds window, renderer and texture in that order, each needing the one before. Unlike
// StartVideo, the later failures write to why unconditionally, so it must not be null.
bool OpenDisplay(int width, int height, std::string* why) {
    if (!sdl_host::StartVideo(why)) return false;
    if (!g_video.windowWanted) {
        *why = "there is no window to show the game in";
        return false;
    }
    // Full screen at the desktop's own resolution: the monitor's mode is never changed.
    // The window is also given the desktop's size itself, for X servers with no
    // window manager to honour the full-screen request.
    bool windowed = sdl_host::Settings().windowed;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int w = g_video.windowWidth, h = g_video.windowHeight;
    SDL_DisplayMode desktop;
    if (!windowed && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        x = y = 0;
        w = desktop.w;
        h = desktop.h;
    }
    Uint32 flags = SDL_WINDOW_SHOWN | (windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // A window left by an attempt that failed at the renderer or texture is used again.
    if (g_video.window == nullptr)
        g_video.window = SDL_CreateWindow(g_video.caption.c_str(), x, y, w, h, flags);
    if (g_video.window == nullptr) {
        *why = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    if (!g_video.icon.empty()) {
        // The surface borrows the icon's memory, with rows of width * 4 bytes. SDL takes its own
        // copy for the window, so the surface can be freed at once; the vector keeps its pixels.
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(g_video.icon.data(), g_video.iconWidth,
                                                                  g_video.iconHeight, 32, g_video.iconWidth * 4,
                                                                  SDL_PIXELFORMAT_RGB888);
        if (picture != nullptr) {
            SDL_SetWindowIcon(g_video.window, picture);
            SDL_FreeSurface(picture);
        }
    }
    // SDL reads this hint when a texture is created, so it has to be set before SDL_CreateTexture
    // below.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    g_video.renderer = SDL_CreateRenderer(g_video.window, -1, SDL_RENDERER_PRESENTVSYNC);
    // Without an accelerated renderer the game still runs on the software one, where the pacing in
    // Present does the waiting.
    if (g_video.renderer == nullptr) g_video.renderer = SDL_CreateRenderer(g_video.window, -1, SDL_RENDERER_SOFTWARE);
    if (g_video.renderer == nullptr) {
        *why = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    // SDL scales and centres this logical size. An 800 x 600 frame on a 1920 x 1080 screen is
    // scaled by 1.8 to 1440 x 1080, with a 240-pixel bar on each side.
    SDL_RenderSetLogicalSize(g_video.renderer, width, height);
    g_video.texture = SDL_CreateTexture(g_video.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                        width, height);
    if (g_video.texture == nullptr) {
        *why = std::string("cannot create the screen texture: ") + SDL_GetError();
        DestroyRenderer();
        return false;
    }
    g_video.textureWidth = width;
    g_video.textureHeight = height;

    SDL_DisplayMode mode;
    int refresh = kFallbackRefreshHz;
    // Asked of the display the window really landed on, so the window must exist by now. SDL gives
    // a rate of 0 when it doesn't know it, and the fallback then stands.
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(g_video.window), &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;
    // Whole nanoseconds: 60 Hz gives 16666666.
    g_video.framePeriodNs = 1000000000 / refresh;
    g_video.nextFlipNs = 0;

    SDL_SetRelativeMouseMode(SDL_TRUE);
    SDL_RaiseWindow(g_video.window);
    return true;
}

void Present(const uint16_t* pixels, int width, int height) {
    // The texture has a fixed size, so a frame of another size is dropped rather than read with
    // the wrong row length. Frames are also ignored while the display is closed.
    if (g_video.renderer == nullptr || width != g_video.textureWidth || height != g_video.textureHeight) return;
    SDL_UpdateTexture(g_video.texture, nullptr, pixels, width * int(sizeof(uint16_t)));
    SDL_SetRenderDrawColor(g_video.renderer, 0, 0, 0, 255);
    // Clearing paints the bars beside the picture, which the copy below doesn't cover.
    SDL_RenderClear(g_video.renderer);
    SDL_RenderCopy(g_video.renderer, g_video.texture, nullptr, nullptr);
    SDL_RenderPresent(g_video.renderer);

    // Vsync alone can't be trusted to wait (virtual displays, some drivers), and
    // the game's movement needs frames of a real duration: keep our own schedule.
    int64_t now = MonotonicNs();
    // With a 16.7 ms period and a last deadline of 100 ms, a frame at 105 is held until 116.7, so
    // small delays don't add up. A frame at 120 is more than a period late: the schedule restarts
    // at 136.7 instead of rushing frames to catch up.
    if (g_video.nextFlipNs == 0 || now - g_video.nextFlipNs > g_video.framePeriodNs)
        g_video.nextFlipNs = now + g_video.framePeriodNs;
    else
        g_video.nextFlipNs += g_video.framePeriodNs;
    if (now < g_video.nextFlipNs) SleepUntilNs(g_video.nextFlipNs);
}

// Unlike DestroyMainWindow, this leaves windowWanted, the caption and the icon alone, so
// OpenDisplay can build the window again.
void CloseDisplay() {
    DestroyRenderer();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (g_video.window != nullptr) SDL_DestroyWindow(g_video.window);
    g_video.window = nullptr;
}

}  // namespace host
