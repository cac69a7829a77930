// Preloaded into the game by the real-window tests and the benchmark to see
// its pictures from outside: every present call the game makes through SDL
// appends the wall-clock time it returned, in nanoseconds, to the file named
// by ORVANE_PRESENT_LOG, and every mouse motion the game takes from SDL's
// event queue the time it took it to ORVANE_MOTION_LOG. Each present of the
// window framebuffer appends to ORVANE_PARTS_LOG the rows and the pixels of
// the window it sent, and the window's own rows and pixels. With ORVANE_PRETEND_GPU_DEVICE=1 the machine also
// seems to have a GPU device node, so that the game tries OpenGL first and
// has to find out for itself that it renders in software.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A log of times: one line a time, in nanoseconds of the wall clock.
struct TimeLog {
    const char* variable;
    int file = -1;

    void Note() {
        if (file < 0) {
            const char* path = std::getenv(variable);
            if (path == nullptr) return;
            file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (file < 0) return;
        }
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        char line[32];
        int length = std::snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        if (write(file, line, size_t(length)) != length) {
            close(file);
            file = -1;
        }
    }
};

TimeLog g_presents{"ORVANE_PRESENT_LOG"};
TimeLog g_motions{"ORVANE_MOTION_LOG"};

void NotePresent() { g_presents.Note(); }

// The rows and pixels that a present of rects sends of a window of its size.
void NoteParts(SDL_Window* window, const SDL_Rect* rects, int count) {
    static int file = -1;
    if (file < 0) {
        const char* path = std::getenv("ORVANE_PARTS_LOG");
        if (path == nullptr) return;
        file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (file < 0) return;
    }
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    static std::vector<bool> rows;
    rows.assign(size_t(std::max(height, 0)), false);
    long long pixels = 0;
    for (int i = 0; i < count; ++i) {
        pixels += (long long)rects[i].w * rects[i].h;
        for (int y = std::max(rects[i].y, 0); y < std::min(rects[i].y + rects[i].h, height); ++y)
            rows[size_t(y)] = true;
    }
    long long rowsSent = std::count(rows.begin(), rows.end(), true);
    char line[96];
    int length =
        std::snprintf(line, sizeof line, "%lld %lld %d %lld\n", rowsSent, pixels, height, (long long)width * height);
    if (write(file, line, size_t(length)) != length) {
        close(file);
        file = -1;
    }
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool PretendsGpu(const char* path) {
    const char* pretend = std::getenv("ORVANE_PRETEND_GPU_DEVICE");
    return pretend != nullptr && std::strcmp(pretend, "1") == 0 && path != nullptr &&
           std::strcmp(path, "/dev/dri") == 0;
}

}  // namespace

extern "C" {

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto real = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    real(renderer);
    NotePresent();
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static auto real = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    int result = real(window);
    NotePresent();
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    SDL_Rect whole{0, 0, width, height};
    NoteParts(window, &whole, 1);
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static auto real = Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    NotePresent();
    NoteParts(window, rects, count);
    return result;
}

int SDL_PollEvent(SDL_Event* event) {
    static auto real = Next<int (*)(SDL_Event*)>("SDL_PollEvent");
    int result = real(event);
    if (result != 0 && event != nullptr && event->type == SDL_MOUSEMOTION) g_motions.Note();
    return result;
}

int access(const char* path, int mode) noexcept {
    static auto real = Next<int (*)(const char*, int)>("access");
    return PretendsGpu(path) ? 0 : real(path, mode);
}

}  // extern "C"
