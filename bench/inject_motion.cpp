// Moves the mouse of an X server a few pixels at a time, at moments spread
// evenly over the game's frames, and logs when the server had each motion:
// the benchmark's input latency runs from there to the first picture that
// shows the ship moved. The XTest extension, through the library xdotool
// uses, makes each motion as a mouse would.
//   orvane-inject-motion COUNT LOG    (DISPLAY names the server)
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

long long WallClockNs() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: orvane-inject-motion COUNT LOG\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "orvane-inject-motion: no X server to move the mouse of\n");
        return 1;
    }
    void* xtest = dlopen("libXtst.so.6", RTLD_NOW);
    using FakeRelativeMotion = int (*)(Display*, int, int, unsigned long);
    auto fakeRelativeMotion =
        xtest != nullptr ? reinterpret_cast<FakeRelativeMotion>(dlsym(xtest, "XTestFakeRelativeMotionEvent")) : nullptr;
    if (fakeRelativeMotion == nullptr) {
        std::fprintf(stderr, "orvane-inject-motion: the XTest library (libxtst6) is not there\n");
        return 1;
    }
    std::FILE* log = std::fopen(argv[2], "w");
    if (log == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    // Gaps of 100 to 200 ms, far from any multiple of a frame, put each
    // motion at its own place in a frame; the ship goes right and back.
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> gapUs(100000, 200000);
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(gapUs(random)));
        fakeRelativeMotion(display, i % 2 == 0 ? 4 : -4, 0, CurrentTime);
        // Once the server has answered, it has made the motion.
        XSync(display, False);
        std::fprintf(log, "%lld\n", WallClockNs());
    }
    std::fclose(log);
    XCloseDisplay(display);
    return 0;
}
