// The desktop picture: the game's window on the chosen monitor, the way its
// 800 x 600 RGB565 frames reach the screen, and the pacing of the flips.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "font_glyphs.h"
#include "host.h"
#include "output_file.h"
#include "sdl_flip_pacing.h"
#include "sdl_host.h"
#include "sdl_picture_scaler.h"
#include "sdl_presenters.h"
#include "sdl_settings.h"
#include "sdl_sound.h"
#include "text_fields.h"

namespace {

constexpr int kFallbackRefreshHz = 60;
// A window manager has told its frame within two seconds of the window's
// mapping; without one there is none to wait for.
constexpr Uint32 kFrameWaitMs = 2000;
// A resizable window can be made small, never nothing.
constexpr int kSmallestWindowWidth = 160;
constexpr int kSmallestWindowHeight = 120;

struct VideoState {
    bool started = false;
    std::string startError;
    bool windowWanted = false;
    std::string caption;
    int windowWidth = 0;
    int windowHeight = 0;
    std::vector<uint32_t> icon;
    int iconWidth = 0;
    int iconHeight = 0;
    SDL_Window* window = nullptr;
    std::unique_ptr<sdl_host::Presenter> presenter;
    int pictureWidth = 0;
    int pictureHeight = 0;
    std::unique_ptr<sdl_host::FlipPacer> pacer;
    // Full screen is asked for once the first picture is up: without a window
    // manager to answer it, SDL waits a tenth of a second for one.
    bool fullScreenPending = false;
    // Set once the player switches with F11 or Alt+Enter: whether the game is now in a window.
    std::optional<bool> windowedByPlayer;
    // Windowed, until when the window manager's frame is looked for; 0 once
    // it has been fitted, or when there is none to look for.
    Uint32 frameDeadlineMs = 0;
    OutputFile flipLog;
    // The picture last flipped, the game's primary surface, which no frame
    // touches while the game is paused. A fast playback may not have shown it.
    const uint16_t* shownPixels = nullptr;
    // The picture shown in the game's place: paused, or with a notice over it.
    std::vector<uint16_t> markedPicture;
    int64_t nextFastShowNs = 0;
    // A line the host shows over the picture for a moment, after one of its keys.
    std::string notice;
    int64_t noticeUntilNs = 0;
    // Whether the picture on the screen carries the notice.
    bool noticeOnScreen = false;
};

VideoState g_video;

int64_t MonotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void SleepUntilNs(int64_t deadline) {
    timespec until{time_t(deadline / 1000000000), long(deadline % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

// SDL's drivers that show nothing: "evdev" is the dummy one reading the
// console's input devices.
bool IsStandInVideoDriver(const char* name) {
    for (const char* standIn : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(name, standIn) == 0) return true;
    return false;
}

// An environment variable's value, or null when it is unset or empty.
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Names the displays the environment points at, so that a player sees which
// one did not answer rather than a hint to set what is set already.
std::string NoDisplayReason() {
    std::vector<std::string> named;
    const std::pair<const char*, const char*> variables[] = {{"WAYLAND_DISPLAY", "the Wayland display "},
                                                             {"DISPLAY", "the X display "}};
    for (const auto& [variable, kind] : variables)
        if (const char* value = Variable(variable)) named.push_back(kind + std::string(value));
    if (named.empty()) return "no display: DISPLAY and WAYLAND_DISPLAY are unset";
    if (named.size() == 1) return "no display: " + named[0] + " did not answer";
    return "no display: neither " + named[0] + " nor " + named[1] + " answered";
}

// Without a runtime directory, a socket handed over or a socket's full path,
// the Wayland library has nowhere to connect, and would say so on a line of
// its own beside the game's.
bool WaylandReachable() {
    const char* display = Variable("WAYLAND_DISPLAY");
    return Variable("XDG_RUNTIME_DIR") != nullptr || Variable("WAYLAND_SOCKET") != nullptr ||
           (display != nullptr && display[0] == '/');
}

// libdecor draws a Wayland window's frame through a plugin of its own
// folder (LIBDECOR_PLUGIN_DIR, else libdecor/plugins-1 beside the library);
// with none there it writes two lines on stderr at every start and draws no
// frame. Where it would draw none SDL is told to go without it, and so
// takes the compositor's own frame where there is one.
bool LibdecorHasNoPlugin() {
    std::string folder;
    if (const char* chosen = std::getenv("LIBDECOR_PLUGIN_DIR"); chosen != nullptr && *chosen != '\0') {
        folder = chosen;
    } else {
        void* library = dlopen("libdecor-0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr) return false;
        Dl_info info{};
        void* symbol = dlsym(library, "libdecor_new");
        if (symbol != nullptr && dladdr(symbol, &info) != 0 && info.dli_fname != nullptr)
            folder = std::filesystem::path(info.dli_fname).parent_path() / "libdecor" / "plugins-1";
        dlclose(library);
        if (folder.empty()) return false;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".so") return false;
    return true;
}

// SDL's own order of drivers, without the ones that show nothing: a game
// that finds no display must say so, not run unseen. Those are for whoever
// names them in SDL_VIDEODRIVER.
[[nodiscard]] bool StartVideoDriver(std::string* why) {
    if (LibdecorHasNoPlugin()) SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string seatless;
    if (requested != nullptr && *requested != '\0') {
        if (std::strcmp(requested, "wayland") == 0 && !sdl_host::WaylandOffersASeat(&seatless)) {
            *why = "no display: " + seatless;
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
        *why = NoDisplayReason() + " (the video driver " + requested + ": " + SDL_GetError() + ")";
        return false;
    }
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || IsStandInVideoDriver(driver)) continue;
        if (std::strcmp(driver, "wayland") == 0 && (!WaylandReachable() || !sdl_host::WaylandOffersASeat(&seatless)))
            continue;
        // Over an SDL_VIDEODRIVER set empty, which a plain hint would not override:
        // SDL would then try every driver itself, the Wayland one with no seat included.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
        bool started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (started) return true;
    }
    if (seatless.empty()) {
        *why = NoDisplayReason();
    } else {
        const char* x11 = Variable("DISPLAY");
        *why = "no display: " + seatless +
               (x11 != nullptr ? ", and the X display " + std::string(x11) + " did not answer" : "");
    }
    return false;
}

// The monitor the settings ask for, when the desktop has it.
int ChosenDisplay() {
    int wanted = sdl_host::Settings().display;
    int count = SDL_GetNumVideoDisplays();
    if (wanted >= 0 && wanted < count) return wanted;
    host::ReportProblem("display " + std::to_string(wanted) + " does not exist (there are " + std::to_string(count) +
                        ", from 0): the game uses display 0");
    return 0;
}

// Without any GPU device node (DRM, WSL's or NVIDIA's) OpenGL can only render
// in software.
bool GpuDevicePresent() {
    for (const char* node : {"/dev/dri", "/dev/dxg", "/dev/nvidiactl"})
        if (access(node, F_OK) == 0) return true;
    return false;
}

// Why the start-up report's way was taken: the first one tried is the
// setting's or the machine's; a later one follows the refusals before it.
std::string ReasonFor(sdl_host::PresenterKind chosen, const std::string& refusals) {
    if (!refusals.empty()) return refusals;
    if (sdl_host::Settings().presentPath != sdl_host::PresentPath::Automatic) return "as set";
    if (chosen == sdl_host::PresenterKind::OpenGl) return "OpenGL renders on a GPU";
    return "no GPU device, so OpenGL could only render in software";
}

[[nodiscard]] bool StartPresenter(const std::vector<sdl_host::PresenterTry>& tries, std::string* why) {
    sdl_host::PictureSetup setup{g_video.pictureWidth, g_video.pictureHeight, sdl_host::Settings().scaling,
                                 sdl_host::Settings().filtering};
    std::string refusals;
    for (size_t i = 0; i < tries.size(); ++i) {
        std::string refused;
        auto presenter = sdl_host::MakePresenter(tries[i].kind, g_video.window, setup, &refused);
        if (presenter == nullptr) refused = "not " + sdl_host::PresenterName(tries[i].kind) + ": " + refused;
        if (presenter != nullptr && tries[i].onlyOnGpu && presenter->Software()) {
            refused = "not " + presenter->Description() + ": it renders in software";
            presenter.reset();
        }
        if (presenter == nullptr) {
            refusals += (refusals.empty() ? "" : "; ") + refused;
            continue;
        }
        host::ReportProblem("picture: " + presenter->Description() + " (" + ReasonFor(tries[i].kind, refusals) + ")");
        g_video.presenter = std::move(presenter);
        return true;
    }
    *why = "no way to show the picture: " + refusals;
    return false;
}

int RefreshRate() {
    if (sdl_host::Settings().refreshHz > 0) return sdl_host::Settings().refreshHz;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(g_video.window), &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return kFallbackRefreshHz;
}

void SetWindowIcon() {
    if (g_video.icon.empty()) return;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        g_video.icon.data(), g_video.iconWidth, g_video.iconHeight, 32, g_video.iconWidth * 4, SDL_PIXELFORMAT_RGB888);
    if (picture == nullptr) return;
    SDL_SetWindowIcon(g_video.window, picture);
    SDL_FreeSurface(picture);
}

// A window manager tells the size of its frame some time after the window is
// mapped. Once it has, the window and its frame are fitted into the usable
// area together, so that no line of the picture lies under a panel or off the
// screen: made smaller, with the picture's shape, where the frame does not fit
// beside it, and centred there with its frame. Returns false while no frame
// is known.
bool FitFramedWindow(SDL_Window* window) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return false;
    if (top == 0 && left == 0 && bottom == 0 && right == 0) return false;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0) return true;
    int roomWidth = usable.w - left - right, roomHeight = usable.h - top - bottom;
    if (roomWidth < kSmallestWindowWidth || roomHeight < kSmallestWindowHeight) return true;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width > roomWidth || height > roomHeight) {
        sdl_host::PictureRect fitted = sdl_host::PlacePicture(roomWidth, roomHeight, g_video.windowWidth,
                                                              g_video.windowHeight, sdl_host::Scaling::Fit);
        width = fitted.width;
        height = fitted.height;
        SDL_SetWindowSize(window, width, height);
    }
    SDL_SetWindowPosition(window, usable.x + left + (roomWidth - width) / 2,
                          usable.y + top + (roomHeight - height) / 2);
    return true;
}

// A window of the picture's size, or on a smaller screen the largest of its
// shape that fits there.
sdl_host::PictureRect WindowedSize(int display) {
    sdl_host::PictureRect size{0, 0, g_video.windowWidth, g_video.windowHeight};
    SDL_Rect usable{0, 0, size.width, size.height};
    SDL_GetDisplayUsableBounds(display, &usable);
    if (usable.w < size.width || usable.h < size.height)
        size = sdl_host::PlacePicture(usable.w, usable.h, size.width, size.height, sdl_host::Scaling::Fit);
    return size;
}

// Full screen covers the monitor at its own resolution: the mode is never
// changed. The window starts borderless over the whole monitor, which is
// already right on an X server with no window manager, and becomes full
// screen after the first picture. Windowed, it is the picture's size, or on
// a smaller screen the largest of its shape that fits there.
SDL_Window* CreateWindow(int display, bool openGl) {
    Uint32 flags = SDL_WINDOW_SHOWN | (openGl ? SDL_WINDOW_OPENGL : 0);
    SDL_Rect bounds{0, 0, g_video.windowWidth, g_video.windowHeight};
    SDL_GetDisplayBounds(display, &bounds);
    if (!sdl_host::Settings().windowed) {
        g_video.fullScreenPending = true;
        // Centred on the monitor at its own size: SDL takes the monitor from
        // the position, which for one of its size is the monitor's origin.
        return SDL_CreateWindow(g_video.caption.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                SDL_WINDOWPOS_CENTERED_DISPLAY(display), bounds.w, bounds.h,
                                flags | SDL_WINDOW_BORDERLESS);
    }
    sdl_host::PictureRect size = WindowedSize(display);
    SDL_Window* window = SDL_CreateWindow(g_video.caption.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                          SDL_WINDOWPOS_CENTERED_DISPLAY(display), size.width, size.height,
                                          flags | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return nullptr;
    SDL_SetWindowMinimumSize(window, kSmallestWindowWidth, kSmallestWindowHeight);
    g_video.frameDeadlineMs = SDL_GetTicks() + kFrameWaitMs;
    return window;
}

// Text the host writes over a picture, white, centred on a line at y, each
// pixel of the game's font drawn scale times as large.
void DrawCentredText(std::vector<uint16_t>& picture, int width, int height, const std::string& text, int scale, int y) {
    std::vector<Glyph> glyphs;
    int textWidth = 0;
    for (char c : text) {
        glyphs.push_back(font::RenderGlyph(static_cast<unsigned char>(c)));
        textWidth += glyphs.back().advance * scale;
    }
    int penX = (width - textWidth) / 2;
    for (const Glyph& glyph : glyphs) {
        for (int gy = 0; gy < glyph.height * scale; ++gy) {
            for (int gx = 0; gx < glyph.width * scale; ++gx) {
                int x = penX + glyph.offsetX * scale + gx, row = y + glyph.offsetY * scale + gy;
                if (x < 0 || x >= width || row < 0 || row >= height) continue;
                int cover = glyph.coverage[size_t(gy / scale) * size_t(glyph.width) + size_t(gx / scale)];
                if (cover < 128) continue;
                picture[size_t(row) * size_t(width) + size_t(x)] = 0xFFFF;
            }
        }
        penX += glyph.advance * scale;
    }
}

// Three eighths of the brightness: a quarter and an eighth of each RGB565
// channel, the bits shifted across into the next channel masked off.
void Dim(uint16_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) pixels[i] = uint16_t(((pixels[i] >> 2) & 0x39E7) + ((pixels[i] >> 3) & 0x18E3));
}

// The game's picture as it goes to the screen: with the host's notice, on a
// dimmed band, while it lasts.
const uint16_t* WithNotice(const uint16_t* pixels) {
    if (g_video.noticeUntilNs == 0) return pixels;
    if (MonotonicNs() >= g_video.noticeUntilNs) {
        g_video.noticeUntilNs = 0;
        g_video.presenter->SendWhole();
        return pixels;
    }
    constexpr int kBandTop = 440, kBandHeight = 44;
    const int width = g_video.pictureWidth, height = g_video.pictureHeight;
    g_video.markedPicture.assign(pixels, pixels + size_t(width) * size_t(height));
    if (height >= kBandTop + kBandHeight)
        Dim(&g_video.markedPicture[size_t(kBandTop) * size_t(width)], size_t(kBandHeight) * size_t(width));
    DrawCentredText(g_video.markedPicture, width, height, g_video.notice, 2, kBandTop + 6);
    return g_video.markedPicture.data();
}

// changes: where the picture may differ from the flip before; none for a
// picture shown again, whose flip the presenter may hold already.
void ShowPicture(const uint16_t* pixels, const host::PictureChanges& changes) {
    const uint16_t* shown = WithNotice(pixels);
    // A picture with the notice over it is the host's own, not the flip's.
    g_video.presenter->Show(shown, shown == pixels ? changes : host::PictureChanges());
    g_video.noticeOnScreen = g_video.noticeUntilNs != 0;
    if (g_video.fullScreenPending) {
        g_video.fullScreenPending = false;
        SDL_SetWindowFullscreen(g_video.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

void ShowPaced(const uint16_t* pixels, const host::PictureChanges& changes) {
    // Vsync alone can't be trusted to wait (virtual displays, framebuffers,
    // some drivers), and the game's movement needs frames of a real duration:
    // the flips keep a schedule of their own.
    sdl_host::FlipTimes times = g_video.pacer->Next(MonotonicNs());
    // Once the player has asked to close, the pictures still on their way
    // (the rest of the title's slides) go out without waiting for their slots.
    bool closing = sdl_host::ClosePending();
    if (!closing) SleepUntilNs(times.presentAtNs);
    ShowPicture(pixels, changes);
    if (!closing) SleepUntilNs(times.returnAtNs);
}

// A playback faster than it was played runs more frames than the screen has
// refreshes: a picture shows only when the screen is due a new one, and no
// flip waits.
void ShowWhenDue(const uint16_t* pixels, const host::PictureChanges& changes) {
    int64_t now = MonotonicNs();
    if (now < g_video.nextFastShowNs) return;
    g_video.nextFastShowNs = now + 1000000000 / g_video.pacer->FramesPerSecond();
    ShowPicture(pixels, changes);
}

}  // namespace

namespace sdl_host {

SDL_Window* Window() { return g_video.window; }

void FitWindowToItsFrame() {
    if (g_video.frameDeadlineMs == 0 || g_video.window == nullptr) return;
    if (FitFramedWindow(g_video.window) || SDL_TICKS_PASSED(SDL_GetTicks(), g_video.frameDeadlineMs))
        g_video.frameDeadlineMs = 0;
}

void ShowPausedPicture(bool byKey) {
    if (g_video.presenter == nullptr || g_video.shownPixels == nullptr) return;
    const int width = g_video.pictureWidth, height = g_video.pictureHeight;
    g_video.markedPicture.assign(g_video.shownPixels, g_video.shownPixels + size_t(width) * size_t(height));
    Dim(g_video.markedPicture.data(), g_video.markedPicture.size());
    DrawCentredText(g_video.markedPicture, width, height, "PAUSED", 4, height / 2 - 60);
    // A pause of the focus alone ends with the focus; the key's pause waits for the key.
    DrawCentredText(g_video.markedPicture, width, height,
                    byKey ? "P or Pause to play on, Escape to quit" : "It plays on when its window has the focus again",
                    1, height / 2 + 30);
    if (SoundMuted())
        DrawCentredText(g_video.markedPicture, width, height, "Sound off: M to hear it", 1, height / 2 + 55);
    // Shown again after an expose or a resize as well, the held picture is drawn whole.
    g_video.presenter->RedrawWhole();
    g_video.presenter->Show(g_video.markedPicture.data(), host::PictureChanges());
}

const uint16_t* ShownPicture(int* width, int* height) {
    *width = g_video.pictureWidth;
    *height = g_video.pictureHeight;
    return g_video.shownPixels;
}

void ShowNotice(const std::string& text) {
    constexpr int64_t kNoticeNs = 1500000000;
    g_video.notice = text;
    g_video.noticeUntilNs = MonotonicNs() + kNoticeNs;
    if (g_video.presenter != nullptr) g_video.presenter->SendWhole();
}

void RedrawWholePicture() {
    if (g_video.presenter != nullptr) g_video.presenter->RedrawWhole();
}

void ShowNoticeChange() {
    if (g_video.presenter == nullptr || g_video.shownPixels == nullptr) return;
    bool due = g_video.noticeUntilNs != 0 && MonotonicNs() < g_video.noticeUntilNs;
    if (due != g_video.noticeOnScreen) ShowPicture(g_video.shownPixels, host::PictureChanges());
}

void ToggleFullScreen() {
    SDL_Window* window = g_video.window;
    if (window == nullptr) return;
    g_video.fullScreenPending = false;
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        SDL_SetWindowFullscreen(window, 0);
        g_video.windowedByPlayer = true;
        // A game started on the whole screen has a borderless window of the
        // monitor's size under it: it becomes an ordinary one of the picture's.
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowResizable(window, SDL_TRUE);
        SDL_SetWindowMinimumSize(window, kSmallestWindowWidth, kSmallestWindowHeight);
        int display = SDL_GetWindowDisplayIndex(window);
        sdl_host::PictureRect size = WindowedSize(display);
        SDL_SetWindowSize(window, size.width, size.height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        // Once the window manager has framed it, window and frame are fitted together.
        g_video.frameDeadlineMs = SDL_GetTicks() + kFrameWaitMs;
    } else {
        // Laid over the monitor first, as at the start: without a window
        // manager to answer the request, that is what makes it the whole screen.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) == 0) {
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        g_video.windowedByPlayer = false;
    }
}

ChoicesInPlay ChoicesMadeInPlay() {
    ChoicesInPlay choices;
    if (g_video.windowedByPlayer && *g_video.windowedByPlayer != Settings().windowed)
        choices.windowed = g_video.windowedByPlayer;
    if (SoundMuted() != Settings().muted) choices.muted = SoundMuted();
    return choices;
}

bool StartVideo(std::string* why) {
    if (!g_video.started) {
        g_video.started = true;
        // The window framebuffer is the window system's own, never one SDL
        // builds on OpenGL behind the host's back.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (StartVideoDriver(&g_video.startError)) StartInput();
        // A playback keeps pace with the clock, which runs at its speed.
        if (!Settings().playbackPath.empty()) SetClockSpeed(Settings().playbackSpeed);
    }
    if (!g_video.startError.empty()) {
        if (why != nullptr) *why = g_video.startError;
        return false;
    }
    return true;
}

}  // namespace sdl_host

namespace host {

void CreateMainWindow(const char* caption, int width, int height, const IconImage* icon) {
    // The desktop window appears when the display is taken, on the monitor and
    // at the size the settings ask for.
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
    sdl_host::StartTitle();
}

void DestroyMainWindow() {
    g_video.windowWanted = false;
    CloseDisplay();
}

void SetCursorVisible(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool OpenDisplay(int width, int height, std::string* why) {
    if (!sdl_host::StartVideo(why)) return false;
    if (!g_video.windowWanted) {
        *why = "there is no window to show the game in";
        return false;
    }
    std::vector<sdl_host::PresenterTry> tries =
        sdl_host::PresentersToTry(sdl_host::Settings().presentPath, GpuDevicePresent());
    if (g_video.window == nullptr) {
        // A window made for OpenGL from the start spares SDL making it again.
        g_video.window = CreateWindow(ChosenDisplay(), tries.front().kind == sdl_host::PresenterKind::OpenGl);
    }
    if (g_video.window == nullptr) {
        *why = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    SetWindowIcon();
    g_video.pictureWidth = width;
    g_video.pictureHeight = height;
    if (!StartPresenter(tries, why)) return false;
    g_video.pacer = std::make_unique<sdl_host::FlipPacer>(RefreshRate());
    const std::string& flipLog = sdl_host::Settings().flipLogPath;
    if (!flipLog.empty() && !g_video.flipLog) {
        // Written on after the lines of a display opened before; never through a
        // link, into a FIFO whose reader could hold the first picture, or over /proc.
        std::string reason;
        g_video.flipLog = OutputFile::Open(flipLog, Existing::Append, &reason);
        if (!g_video.flipLog) host::ReportProblem("cannot write the flip log " + ShownName(flipLog) + ": it " + reason);
    }

    SDL_SetRelativeMouseMode(SDL_TRUE);
    // A display opened again starts from still devices, as the first one did.
    sdl_host::ForgetInput();
    SDL_RaiseWindow(g_video.window);
    return true;
}

void Present(const uint16_t* pixels, int width, int height, const PictureChanges& changes) {
    if (g_video.presenter == nullptr || width != g_video.pictureWidth || height != g_video.pictureHeight) return;
    if (sdl_host::ClockSpeed() > 1)
        ShowWhenDue(pixels, changes);
    else
        ShowPaced(pixels, changes);
    g_video.shownPixels = pixels;
    if (g_video.flipLog && !g_video.flipLog.Stopped() && !g_video.flipLog.Write(std::to_string(host::NowMs()) + "\n"))
        host::ReportProblem("the flip log " + ShownName(g_video.flipLog.Path()) + " could not be written (" +
                            g_video.flipLog.Failure() + "); it is written no more");
}

void CloseDisplay() {
    g_video.presenter.reset();
    g_video.pacer.reset();
    g_video.shownPixels = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (g_video.window != nullptr) SDL_DestroyWindow(g_video.window);
    g_video.window = nullptr;
    g_video.fullScreenPending = false;
    g_video.frameDeadlineMs = 0;
    g_video.flipLog.Close();
    g_video.flipLog = OutputFile();
}

}  // namespace host
