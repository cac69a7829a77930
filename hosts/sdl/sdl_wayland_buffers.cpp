// The window framebuffer on Wayland. SDL's Wayland video has no framebuffer of
// its own: it would build one on OpenGL, which without a GPU is llvmpipe at a
// whole core and a hundred megabytes. The compositor takes plain shared-memory
// buffers as well, and the host's scaler fills those as it fills X11's image.
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "host.h"
#include "sdl_picture_changes.h"
#include "sdl_picture_scaler.h"
#include "sdl_presenters.h"

namespace {

// The compositor hands a buffer back once it has taken the next one, so two
// take turns; a third would only hold another picture's worth of memory.
constexpr size_t kMostBuffers = 2;

// The compositor ignores the fourth byte of XRGB, but copies it into its
// output as it is, where a screenshot may read it as opacity: it is kept full.
constexpr uint32_t kOpaqueBlack = 0xFF000000;

// One picture's worth of shared memory, and the compositor's handle on it.
class SharedBuffer {
public:
    static std::unique_ptr<SharedBuffer> Make(wl_shm* shm, wl_event_queue* queue, int width, int height,
                                              std::string* why) {
        const int stride = width * 4;
        const size_t bytes = size_t(stride) * size_t(height);
        int fd = memfd_create("orvane-picture", MFD_CLOEXEC);
        if (fd < 0) {
            *why = std::string("no shared memory: ") + std::strerror(errno);
            return nullptr;
        }
        void* memory = MAP_FAILED;
        if (ftruncate(fd, off_t(bytes)) == 0) memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) {
            *why = std::string("no shared memory: ") + std::strerror(errno);
            close(fd);
            return nullptr;
        }
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(bytes));
        wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
        // The buffer keeps the pool's memory; neither the pool nor the descriptor is needed again.
        wl_shm_pool_destroy(pool);
        close(fd);
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(buffer), queue);
        std::fill_n(static_cast<uint32_t*>(memory), size_t(width) * size_t(height), kOpaqueBlack);
        return std::unique_ptr<SharedBuffer>(new SharedBuffer(buffer, memory, bytes, width, height));
    }

    ~SharedBuffer() {
        wl_buffer_destroy(buffer_);
        munmap(memory_, bytes_);
    }
    SharedBuffer(const SharedBuffer&) = delete;
    SharedBuffer& operator=(const SharedBuffer&) = delete;

    bool Busy() const { return busy_; }
    bool Fits(int width, int height) const { return width == width_ && height == height_; }
    uint32_t* Pixels() { return static_cast<uint32_t*>(memory_); }
    // The picture the buffer holds: what it missed while the other was shown
    // is drawn in before it goes again.
    sdl_host::HeldPicture* Held() { return &held_; }
    // Hands the buffer to the compositor, which releases it once it has shown another.
    void Attach(wl_surface* surface) {
        busy_ = true;
        wl_surface_attach(surface, buffer_, 0, 0);
    }

private:
    SharedBuffer(wl_buffer* buffer, void* memory, size_t bytes, int width, int height)
        : buffer_(buffer), memory_(memory), bytes_(bytes), width_(width), height_(height) {
        wl_buffer_add_listener(buffer_, &kListener, this);
    }
    static void Released(void* self, wl_buffer*) { static_cast<SharedBuffer*>(self)->busy_ = false; }
    static constexpr wl_buffer_listener kListener = {Released};

    wl_buffer* buffer_;
    // Black from the start, so the borders are drawn once.
    void* memory_;
    size_t bytes_;
    int width_;
    int height_;
    bool busy_ = false;
    sdl_host::HeldPicture held_;
};

// The compositor's objects the buffers need live on a queue of their own, so
// that SDL's dispatching of its own events never runs our listeners and ours
// never runs SDL's.
class WaylandBufferPresenter : public sdl_host::Presenter {
public:
    WaylandBufferPresenter(SDL_Window* window, wl_display* display, wl_surface* surface,
                           const sdl_host::PictureSetup& setup)
        : window_(window), display_(display), surface_(surface), setup_(setup) {}

    ~WaylandBufferPresenter() override {
        buffers_.clear();
        if (shm_ != nullptr) wl_shm_destroy(shm_);
        if (registry_ != nullptr) wl_registry_destroy(registry_);
        if (queue_ != nullptr) wl_event_queue_destroy(queue_);
    }

    [[nodiscard]] bool Start(std::string* why) {
        queue_ = wl_display_create_queue(display_);
        // Made through a wrapper on our queue, the registry can't deliver an
        // event on SDL's queue before it is moved.
        auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
        registry_ = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        wl_registry_add_listener(registry_, &kRegistryListener, this);
        if (wl_display_roundtrip_queue(display_, queue_) < 0 || shm_ == nullptr) {
            *why = "the compositor offers no shared memory";
            return false;
        }
        return true;
    }

    void Show(const uint16_t* pixels, const host::PictureChanges& changes) override {
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        if (width <= 0 || height <= 0) return;
        if (width != outputWidth_ || height != outputHeight_) Relayout(width, height);
        wl_display_dispatch_queue_pending(display_, queue_);
        SharedBuffer* free = FreeBuffer();
        if (free == nullptr) return;
        const std::vector<sdl_host::PictureRect>& damage =
            changes_.Show(pixels, free->Held(), free->Pixels(), width, changes);
        // Nothing changed: the buffer on the screen shows the picture already.
        if (damage.empty()) return;
        free->Attach(surface_);
        for (const sdl_host::PictureRect& rect : damage)
            wl_surface_damage(surface_, rect.x, rect.y, rect.width, rect.height);
        wl_surface_commit(surface_);
        wl_display_flush(display_);
    }

    void SendWhole() override { changes_.SendWhole(); }
    void RedrawWhole() override {
        for (auto& buffer : buffers_) buffer->Held()->Forget();
        changes_.RedrawWhole();
    }

    bool Software() const override { return true; }

    std::string Description() const override { return "the Wayland compositor's shared memory, scaled by the game"; }

private:
    // The window's new size: buffers of the old one go as the compositor hands them back.
    void Relayout(int width, int height) {
        outputWidth_ = width;
        outputHeight_ = height;
        changes_.Configure(setup_.width, setup_.height, width, height, setup_.scaling, setup_.filtering,
                           sdl_host::PixelFormat32{16, 8, 0, kOpaqueBlack});
    }

    SharedBuffer* FreeBuffer() {
        for (int attempt = 0; attempt < 2; ++attempt) {
            for (auto it = buffers_.begin(); it != buffers_.end();) {
                if (!(*it)->Busy() && !(*it)->Fits(outputWidth_, outputHeight_))
                    it = buffers_.erase(it);
                else
                    ++it;
            }
            for (auto& buffer : buffers_)
                if (!buffer->Busy()) return buffer.get();
            if (buffers_.size() < kMostBuffers) {
                std::string why;
                auto made = SharedBuffer::Make(shm_, queue_, outputWidth_, outputHeight_, &why);
                if (made == nullptr) {
                    // Said once: every later frame would fail the same way, to a window left black.
                    if (!bufferFailureSaid_) host::ReportProblem("the picture can't be shown: " + why);
                    bufferFailureSaid_ = true;
                    return nullptr;
                }
                buffers_.push_back(std::move(made));
                return buffers_.back().get();
            }
            // Every buffer is on the screen or on its way there: wait for the compositor to hand one back.
            if (wl_display_roundtrip_queue(display_, queue_) < 0) return nullptr;
        }
        return nullptr;
    }

    static void Global(void* self, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
        auto* presenter = static_cast<WaylandBufferPresenter*>(self);
        if (std::strcmp(interface, wl_shm_interface.name) == 0 && presenter->shm_ == nullptr)
            presenter->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
    static void GlobalRemoved(void*, wl_registry*, uint32_t) {}
    static constexpr wl_registry_listener kRegistryListener = {Global, GlobalRemoved};

    SDL_Window* window_;
    wl_display* display_;
    wl_surface* surface_;
    sdl_host::PictureSetup setup_;
    wl_event_queue* queue_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_shm* shm_ = nullptr;
    std::vector<std::unique_ptr<SharedBuffer>> buffers_;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    bool bufferFailureSaid_ = false;
    sdl_host::ChangedPartsScaler changes_;
};

}  // namespace

namespace sdl_host {

std::unique_ptr<Presenter> MakeWaylandBufferPresenter(SDL_Window* window, const PictureSetup& setup, std::string* why) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) {
        *why = "the window is not on Wayland";
        return nullptr;
    }
    auto presenter =
        std::make_unique<WaylandBufferPresenter>(window, info.info.wl.display, info.info.wl.surface, setup);
    if (!presenter->Start(why)) return nullptr;
    return presenter;
}

}  // namespace sdl_host
