/*
 * Makes the object that puts the picture on the window, in one of two ways: an SDL renderer scales
 * an uploaded RGB565 texture, or the CPU scales into the window's own surface. MakePresenter leads
 * to a factory that tests whether the window supports the way asked for, and gives back null with
 * a reason if not, so PresentersToTry can list fallbacks. Both classes here work out their layout
 * inside Show, by comparing the output with what they remember from the call before, so a resize
 * needs no call of its own.
 */
#include "sdl_presenters.h"

#include <algorithm>
#include <cctype>

#include "sdl_host.h"
#include "sdl_picture_changes.h"
#include "sdl_picture_scaler.h"

namespace {

using sdl_host::PictureRect;
using sdl_host::PictureSetup;

// GL_RENDERER's value, written out so that no OpenGL header is needed.
constexpr unsigned kGlRenderer = 0x1F01;

std::string Lowercase(std::string text) {
    // The unsigned char matters: tolower is undefined for a negative value, which a plain char
    // above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The name of the OpenGL renderer behind the current context, or empty.
std::string CurrentOpenGlRenderer() {
    // glGetString answers only for a current context, so without one the name stays empty.
    if (SDL_GL_GetCurrentContext() == nullptr) return std::string();
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time, so the program needn't link against OpenGL.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    // glGetString may return null, from which a std::string must not be built.
    return name != nullptr ? reinterpret_cast<const char*>(name) : std::string();
}

// An SDL renderer: OpenGL (or OpenGL ES) with vsync, or SDL's software one.
class RendererPresenter : public sdl_host::Presenter {
public:
    // Takes ownership of the renderer and the texture. The OpenGL name is read from whichever
    // context is current, so construction belongs right after the renderer is created, while its
    // context still is.
    RendererPresenter(SDL_Renderer* renderer, SDL_Texture* texture, const PictureSetup& setup, bool sdlSoftware)
        : renderer_(renderer), texture_(texture), setup_(setup), sdlSoftware_(sdlSoftware) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) rendererName_ = info.name;
        if (!sdlSoftware_) openGlRenderer_ = CurrentOpenGlRenderer();
    }
    ~RendererPresenter() override {
        // The texture goes first: destroying a renderer frees its textures too, and the pointer
        // would then be dead.
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    // Uploads and draws the whole picture every time, so the changes are ignored and the base
    // class's empty SendWhole and RedrawWhole are enough.
    void Show(const uint16_t* pixels, const host::PictureChanges&) override {
        int width = 0, height = 0;
        if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
        // The remembered size starts at 0 x 0, so the first Show with a real output places the
        // picture; later ones do so only after a resize.
        if (width != outputWidth_ || height != outputHeight_) {
            outputWidth_ = width;
            outputHeight_ = height;
            target_ = sdl_host::PlacePicture(width, height, setup_.width, setup_.height, setup_.scaling);
            bool nearest =
                sdl_host::SamplesNearest(target_, setup_.width, setup_.height, setup_.scaling, setup_.filtering);
            SDL_SetTextureScaleMode(texture_, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        }
        // The pitch is in bytes and the rows are packed: a picture 800 wide has 1600 bytes a row.
        SDL_UpdateTexture(texture_, nullptr, pixels, setup_.width * int(sizeof(uint16_t)));
        // Cleared every frame, as a back buffer's contents are undefined after a present; this
        // also blackens the borders around the target.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_Rect target{target_.x, target_.y, target_.width, target_.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
    }

    // An accelerated renderer can still end up on the CPU, when OpenGL itself is a software
    // rasterizer.
    bool Software() const override { return sdlSoftware_ || sdl_host::IsSoftwareOpenGl(openGlRenderer_); }

    std::string Description() const override {
        if (sdlSoftware_) return "SDL's software renderer";
        std::string on = openGlRenderer_.empty() ? "" : " on " + openGlRenderer_;
        return "SDL's " + rendererName_ + " renderer" + on;
    }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    PictureSetup setup_;
    bool sdlSoftware_;
    std::string rendererName_;
    std::string openGlRenderer_;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    PictureRect target_{0, 0, 0, 0};
};

std::unique_ptr<sdl_host::Presenter> MakeRendererPresenter(SDL_Window* window, Uint32 flags, bool sdlSoftware,
                                                           const PictureSetup& setup, std::string* why) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (renderer == nullptr) {
        *why = SDL_GetError();
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, setup.width, setup.height);
    if (texture == nullptr) {
        *why = std::string("no picture texture: ") + SDL_GetError();
        // No presenter owns the renderer yet, so it is released here, once the error text has been
        // copied.
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return std::make_unique<RendererPresenter>(renderer, texture, setup, sdlSoftware);
}

// True when a channel fills one whole byte of the pixel: mask 0x00FF0000 with shift 16 passes,
// RGB565's red, 0xF800 with shift 11, does not.
bool ChannelIsByte(Uint32 mask, Uint8 shift) { return mask == Uint32(0xFF) << shift && shift % 8 == 0; }

// The window system's own framebuffer (X11's shared-memory image), which the
// host's scaler fills straight from the RGB565 picture where it changed, and
// of which only those rectangles go to the window.
class FramebufferPresenter : public sdl_host::Presenter {
public:
    FramebufferPresenter(SDL_Window* window, const PictureSetup& setup) : window_(window), setup_(setup) {}

    void Show(const uint16_t* pixels, const host::PictureChanges& changes) override {
        // Asked for on every call, because a resize invalidates the window's earlier surface.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (surface == nullptr) return;
        bool relaid = surface != surface_ || surface->w != outputWidth_ || surface->h != outputHeight_;
        // A failed lock returns before Relayout has remembered the surface, so the next Show still
        // sees it as new.
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        if (relaid) Relayout(surface);
        // The surface's pitch is in bytes and the scaler's in pixels: 5120 bytes are 1280 pixels.
        const std::vector<PictureRect>& sent = changes_.Show(pixels, nullptr, static_cast<uint32_t*>(surface->pixels),
                                                             surface->pitch / int(sizeof(uint32_t)), changes);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        // With nothing changed the window keeps what it already shows.
        if (sent.empty()) return;
        rects_.clear();
        for (const PictureRect& rect : sent) rects_.push_back(SDL_Rect{rect.x, rect.y, rect.width, rect.height});
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
    }

    void SendWhole() override { changes_.SendWhole(); }
    // Laid out again at the next picture, borders and all.
    void RedrawWhole() override { surface_ = nullptr; }

    bool Software() const override { return true; }

    std::string Description() const override { return "the window framebuffer, scaled by the game"; }

private:
    // A new or resized framebuffer: black borders once, then the picture's
    // changed parts every frame.
    void Relayout(SDL_Surface* surface) {
        // These three values are what Show compares, so they change only together with the layout
        // made from them.
        surface_ = surface;
        outputWidth_ = surface->w;
        outputHeight_ = surface->h;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        const SDL_PixelFormat* format = surface->format;
        // The alpha mask becomes the bits set in every pixel, which makes it opaque; in a format
        // without alpha it is 0 and adds nothing.
        sdl_host::PixelFormat32 layout{format->Rshift, format->Gshift, format->Bshift, format->Amask};
        changes_.Configure(setup_.width, setup_.height, surface->w, surface->h, setup_.scaling, setup_.filtering,
                           layout);
    }

    SDL_Window* window_;
    PictureSetup setup_;
    // Owned by the window and kept only for comparison. Null, at the start or after RedrawWhole,
    // matches no surface, so the next Show lays out again.
    SDL_Surface* surface_ = nullptr;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    sdl_host::ChangedPartsScaler changes_;
    std::vector<SDL_Rect> rects_;
};

std::unique_ptr<sdl_host::Presenter> MakeFramebufferPresenter(SDL_Window* window, const PictureSetup& setup,
                                                              std::string* why) {
    // Wayland's SDL driver has no framebuffer of its own; the compositor's
    // shared memory is that window system's.
    if (sdl_host::OnWayland()) return sdl_host::MakeWaylandBufferPresenter(window, setup, why);
    // Clears any older error, so that the reason given below belongs to this call or falls back to
    // the fixed text.
    SDL_ClearError();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        *why = *SDL_GetError() != '\0' ? SDL_GetError() : "the window system offers none";
        return nullptr;
    }
    const SDL_PixelFormat* format = surface->format;
    // The scaler writes 32-bit pixels with 8-bit channels placed by shift, so 16-bit and
    // 10-bit-a-channel surfaces are refused here.
    if (format->BytesPerPixel != 4 || !ChannelIsByte(format->Rmask, format->Rshift) ||
        !ChannelIsByte(format->Gmask, format->Gshift) || !ChannelIsByte(format->Bmask, format->Bshift)) {
        *why = std::string("the window's framebuffer is ") + SDL_GetPixelFormatName(format->format) +
               ", not 8 bits a channel";
        return nullptr;
    }
    // The surface was needed only for the test; the presenter fetches its own in Show.
    return std::make_unique<FramebufferPresenter>(window, setup);
}

}  // namespace

namespace sdl_host {

std::unique_ptr<Presenter> MakePresenter(PresenterKind kind, SDL_Window* window, const PictureSetup& setup,
                                         std::string* why) {
    switch (kind) {
        case PresenterKind::OpenGl:
            return MakeRendererPresenter(window, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, false, setup,
                                         why);
        case PresenterKind::SdlSoftware: return MakeRendererPresenter(window, SDL_RENDERER_SOFTWARE, true, setup, why);
        case PresenterKind::Framebuffer: return MakeFramebufferPresenter(window, setup, why);
    }
    return nullptr;
}

std::string PresenterName(PresenterKind kind) {
    switch (kind) {
        case PresenterKind::OpenGl: return "SDL's OpenGL renderer";
        case PresenterKind::SdlSoftware: return "SDL's software renderer";
        // Leaves the switch for the return below, which also ends the function for a value outside
        // the enumeration.
        case PresenterKind::Framebuffer: break;
    }
    return "the window framebuffer";
}

bool IsSoftwareOpenGl(const std::string& rendererName) {
    std::string name = Lowercase(rendererName);
    // Matched anywhere in the lowercased name, since drivers add details: "llvmpipe (LLVM 15, 256
    // bits)" counts. An empty name matches nothing and so isn't taken for software.
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

// Each list holds all three kinds, the one asked for first, so a setting is a preference that can
// still fall back.
std::vector<PresenterTry> PresentersToTry(PresentPath setting, bool gpuDevicePresent) {
    const PresenterTry openGl{PresenterKind::OpenGl, false};
    const PresenterTry sdlSoftware{PresenterKind::SdlSoftware, false};
    const PresenterTry framebuffer{PresenterKind::Framebuffer, false};
    switch (setting) {
        case PresentPath::OpenGl: return {openGl, framebuffer, sdlSoftware};
        case PresentPath::SdlSoftware: return {sdlSoftware, framebuffer, openGl};
        case PresentPath::Framebuffer: return {framebuffer, openGl, sdlSoftware};
        case PresentPath::Automatic: break;
    }
    // OpenGL stands here twice: first marked as acceptable only on a GPU, then unmarked after the
    // framebuffer. A device can be present while OpenGL still renders in software, and the second
    // entry keeps that as a fallback.
    if (gpuDevicePresent) return {PresenterTry{PresenterKind::OpenGl, true}, framebuffer, openGl, sdlSoftware};
    return {framebuffer, openGl, sdlSoftware};
}

}  // namespace sdl_host
