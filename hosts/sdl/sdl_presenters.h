// The ways the desktop host puts the game's picture on its window: SDL's
// OpenGL renderer, SDL's software renderer, or the window system's own
// framebuffer filled by the host's scaler. Which one suits a machine depends
// on whether its OpenGL runs on a GPU.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "host.h"
#include "sdl_settings.h"

namespace sdl_host {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows one picture of the size the presenter was made for, placed and
    // scaled in the window as the settings ask; changes say where it may differ
    // from the flip before, for a presenter that sends only what changed.
    virtual void Show(const uint16_t* pixels, const host::PictureChanges& changes) = 0;
    // The next picture goes to the window whole, not only where it changed:
    // after a notice or the paused picture. A renderer always sends it whole.
    virtual void SendWhole() {}
    // The same, drawn whole again too: after an expose, a resize or another
    // monitor, where the window system may have replaced the framebuffer
    // (at the very address of the old one).
    virtual void RedrawWhole() {}
    // Whether the picture is drawn by the CPU.
    virtual bool Software() const = 0;
    // What the start-up report calls it.
    virtual std::string Description() const = 0;
};

struct PictureSetup {
    int width;
    int height;
    Scaling scaling;
    Filtering filtering;
};

enum class PresenterKind { OpenGl, SdlSoftware, Framebuffer };

std::string PresenterName(PresenterKind kind);

// Null with the reason when the window can't be presented to that way.
std::unique_ptr<Presenter> MakePresenter(PresenterKind kind, SDL_Window* window, const PictureSetup& setup,
                                         std::string* why);

// The window framebuffer on Wayland: shared-memory buffers handed to the
// compositor. Null with the reason where the window is not on Wayland.
std::unique_ptr<Presenter> MakeWaylandBufferPresenter(SDL_Window* window, const PictureSetup& setup, std::string* why);

// Mesa's software rasterizers, by the GL_RENDERER string they report.
bool IsSoftwareOpenGl(const std::string& rendererName);

struct PresenterTry {
    PresenterKind kind;
    // An automatic choice takes OpenGL first only where a GPU renders it.
    bool onlyOnGpu;
};

// The ways to try for a setting, best first; the last ones are fallbacks that
// every window system has one of. Without a GPU device on the machine
// OpenGL can only render in software, so it is not even loaded first.
std::vector<PresenterTry> PresentersToTry(PresentPath setting, bool gpuDevicePresent);

}  // namespace sdl_host
