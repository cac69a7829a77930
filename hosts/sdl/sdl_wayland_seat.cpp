// Whether a Wayland compositor offers a seat. SDL 2.26's Wayland video takes
// the seat's keyboard and pointer for granted and dies with SIGSEGV in
// SDL_InitSubSystem on a compositor without one (weston's headless backend,
// a kiosk of outputs only), so the host looks at the compositor's globals
// first, with a connection of its own that it closes again.
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "sdl_host.h"
#include "text_fields.h"

namespace {

void NoteGlobal(void* found, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(found) = true;
}
void NoteGlobalRemoved(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kSeatListener = {NoteGlobal, NoteGlobalRemoved};

struct DisplayCloser {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct RegistryDestroyer {
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};

}  // namespace

namespace sdl_host {

bool WaylandOffersASeat(std::string* why) {
    // A socket handed over is taken by the first connection made on it: it is SDL's.
    if (std::getenv("WAYLAND_SOCKET") != nullptr) return true;
    std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
    // No compositor to ask: SDL finds that out itself, and says so.
    if (display == nullptr) return true;
    std::unique_ptr<wl_registry, RegistryDestroyer> registry(wl_display_get_registry(display.get()));
    bool found = false;
    if (registry == nullptr || wl_registry_add_listener(registry.get(), &kSeatListener, &found) != 0 ||
        wl_display_roundtrip(display.get()) < 0) {
        *why = "the Wayland compositor did not answer the question for its globals";
        return false;
    }
    if (!found) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        *why = "the Wayland compositor " + ShownName(name != nullptr ? name : "wayland-0") +
               " offers no seat (no keyboard or pointer), which SDL's Wayland video needs";
    }
    return found;
}

}  // namespace sdl_host
