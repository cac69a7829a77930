// Preloaded into the game by the real-window tests and the benchmark to see
// its pictures from outside: every present call the game makes through SDL
// appends the wall-clock time it returned, in nanoseconds, to the file named
// by ORVANE_PRESENT_LOG. With ORVANE_PRETEND_GPU_DEVICE=1 the machine also
// seems to have a GPU device node, so that the game tries OpenGL first and
// has to find out for itself that it renders in software.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int g_log = -1;

void NotePresent() {
    if (g_log < 0) {
        const char* path = std::getenv("ORVANE_PRESENT_LOG");
        if (path == nullptr) return;
        g_log = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (g_log < 0) return;
    }
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    char line[32];
    int length = std::snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    if (write(g_log, line, size_t(length)) != length) {
        close(g_log);
        g_log = -1;
    }
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool PretendsGpu(const char* path) {
    const char* pretend = std::getenv("ORVANE_PRETEND_GPU_DEVICE");
    return pretend != nullptr && std::strcmp(pretend, "1") == 0 && path != nullptr && std::strcmp(path, "/dev/dri") == 0;
}

}  // namespace

extern "C" {

void SDL_RenderPresent(void* renderer) {
    static auto real = Next<void (*)(void*)>("SDL_RenderPresent");
    real(renderer);
    NotePresent();
}

int SDL_UpdateWindowSurface(void* window) {
    static auto real = Next<int (*)(void*)>("SDL_UpdateWindowSurface");
    int result = real(window);
    NotePresent();
    return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static auto real = Next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    NotePresent();
    return result;
}

int access(const char* path, int mode) noexcept {
    static auto real = Next<int (*)(const char*, int)>("access");
    return PretendsGpu(path) ? 0 : real(path, mode);
}

}  // extern "C"
