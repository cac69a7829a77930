// orvane-replay: runs the real game on the headless host from a script of
// input with a virtual clock, and writes what happened frame by frame.
#include <dinput.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headless.h"
#include "headless_sound.h"
#include "png_writer.h"
#include "rules/frame.h"
#include "script.h"
#include "trace.h"

namespace {

const char kUsage[] =
    "usage: orvane-replay --script FILE [--clock START] [--trace FILE] [--shots DIR] [--shot-every N]\n";

// Lies above WM_APP (0x8000), in the range Windows leaves to applications, so no system message
// shares it.
constexpr UINT kFrameCompleted = 0x8001;

struct Options {
    std::string script;
    uint32_t clock = 1000;
    std::string trace;
    std::string shots;
    long shotEvery = 1;
};

struct Replay {
    Options options;
    std::vector<ScriptLine> script;
    std::FILE* trace = nullptr;
    HWND traceWindow = nullptr;
    bool started = false;
    // Flips counted since the title ended. Frame n plays script[n - 1].
    int frames = 0;
    // Set at the flip and read when the posted message is handled, since the message carries only
    // the frame number.
    uint64_t frameHash = 0;
    // Makes main return -1 whatever the game returned, but does not stop the run by itself.
    bool failed = false;
};

// Global because the present hook and the window procedure are plain callbacks with no argument
// that could carry this state.
Replay g_replay;

// Only digits are let through, because strtoull would also take leading spaces and signs and would
// wrap "-1" to a huge number. *value may be overwritten even when the result is false.
bool ReadNumber(const std::string& text, unsigned long long high, unsigned long long* value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but never clears it, so a stale ERANGE would reject a good
    // number.
    errno = 0;
    *value = std::strtoull(text.c_str(), nullptr, 10);
    return errno != ERANGE && *value <= high;
}

// Takes the arguments in pairs of name and value, and a repeated option keeps its last value. *why
// must be empty on entry, because the result is read from it.
bool ParseOptions(int argc, char** argv, Options* options, std::string* why) {
    for (int i = 1; i < argc; i += 2) {
        std::string option = argv[i];
        // The name is checked before the value, so an unknown option in last place is reported as
        // unknown rather than as lacking a value.
        if (option != "--script" && option != "--clock" && option != "--trace" && option != "--shots" &&
            option != "--shot-every") {
            *why = "unknown option " + option;
            return false;
        }
        if (i + 1 == argc) {
            *why = option + " needs a value";
            return false;
        }
        std::string value = argv[i + 1];
        unsigned long long number = 0;
        if (option == "--script") {
            options->script = value;
        } else if (option == "--trace") {
            options->trace = value;
        } else if (option == "--shots") {
            options->shots = value;
        } else if (option == "--clock") {
            if (!ReadNumber(value, UINT32_MAX, &number)) {
                *why = "--clock needs a whole number from 0 to 4294967295, not '" + value + "'";
                return false;
            }
            options->clock = uint32_t(number);
        } else if (option == "--shot-every") {
            // Zero is refused because OnFlip divides by this number. The upper limit fits a 32-bit
            // long.
            if (!ReadNumber(value, 1000000000, &number) || number == 0) {
                *why = "--shot-every needs a whole number of 1 or more, not '" + value + "'";
                return false;
            }
            options->shotEvery = long(number);
        }
    }
    if (options->script.empty()) *why = "--script FILE is required";
    return why->empty();
}

// Past the script's end the tool holds Escape, so the game ends through its own path.
void HoldInputOfLine(size_t index) {
    // Keys from the line before would otherwise stay down.
    headless::ReleaseAllKeys();
    // With three lines, indexes 0 to 2 hold script input and index 3 holds Escape. An empty script
    // holds Escape from the first frame.
    if (index == g_replay.script.size()) {
        headless::SetButtons(false, false);
        headless::SetKey(DIK_ESCAPE, true);
        return;
    }
    const ScriptLine& line = g_replay.script[index];
    headless::SetButtons(line.left, line.right);
    headless::MoveMouse(line.dx, line.dy);
    for (int key : line.keys) headless::SetKey(key, true);
}

// The game's loop dispatches one message before each frame, so a message posted
// at a frame's flip is handled after that frame's timing step and before the
// next frame reads the devices: the moment the frame's trace line describes.
LRESULT CALLBACK TraceWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kFrameCompleted) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (g_replay.trace != nullptr)
        WriteFrameLine(g_replay.trace, int(wParam), headless::Clock(), g_replay.frameHash, headless::SamplesPlayed(),
                       headless::SongsStarted());
    // Cleared even without a trace file, so that the counts cover one frame at a time.
    headless::ClearSoundLog();
    return 0;
}

// The window has no visible style and is never shown. It exists because DispatchMessage delivers
// only messages addressed to a window, not ones posted to the bare thread.
HWND CreateTraceWindow() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = TraceWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ORVANEREPLAYTRACE";
    RegisterClassExA(&windowClass);
    return CreateWindowExA(0, "ORVANEREPLAYTRACE", "orvane-replay", 0, 0, 0, 0, 0, nullptr, nullptr,
                           windowClass.hInstance, nullptr);
}

// Runs at each title flip, but the part below the started check runs once.
void OnTitleFlip() {
    // Title flips leave the clock alone, so the number of them does not shift the first frame's
    // time.
    headless::SetFlipAdvance(0);
    // Start-up's song belongs to no frame.
    headless::ClearSoundLog();
    if (g_replay.started) return;
    g_replay.started = true;
    if (g_replay.trace != nullptr) WriteInitLine(g_replay.trace, g_replay.options.clock);
    // Created after the game's window, which stays the one close requests go to.
    g_replay.traceWindow = CreateTraceWindow();
    // The devices were acquired before the title and nothing reads them until
    // the first frame, so the first line's input can be held from here on.
    HoldInputOfLine(0);
}

// Frame 30 becomes frame-000030.png, so names sort in frame order up to 999999. A failed write
// marks the run as failed and lets it go on.
void WriteShot(int frame, const uint16_t* pixels, int width, int height) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    std::string why;
    if (!WritePng((std::filesystem::path(g_replay.options.shots) / name).string(), pixels, width, height, &why)) {
        std::fprintf(stderr, "orvane-replay: %s\n", why.c_str());
        g_replay.failed = true;
    }
}

void OnFlip(const uint16_t* pixels, int width, int height) {
    // The title sequence runs inside start-up, before the first frame starts the item clock.
    if (!g_itemClockStarted) {
        OnTitleFlip();
        return;
    }
    int frame = ++g_replay.frames;
    // With three lines, Escape is held from the third flip on, so a fourth flip means the game did
    // not end. There is no script line to index for it either.
    if (size_t(frame) > g_replay.script.size()) {
        std::fprintf(stderr, "orvane-replay: the game played on after Escape was held; closing its window\n");
        g_replay.failed = true;
        headless::SetFlipAdvance(0);
        headless::RequestClose();
        return;
    }
    // Frame numbers start at 1, so flip 1 advances the clock by the ms of script[0].
    headless::SetFlipAdvance(g_replay.script[size_t(frame) - 1].ms);
    g_replay.frameHash = FrameHash(pixels, size_t(width) * size_t(height));
    if (!g_replay.options.shots.empty() && frame % g_replay.options.shotEvery == 0)
        WriteShot(frame, pixels, width, height);
    // Frame n's own input was set one flip earlier. Index n is the line for frame n + 1, or Escape
    // after the last line.
    HoldInputOfLine(size_t(frame));
    PostMessageA(g_replay.traceWindow, kFrameCompleted, WPARAM(frame), 0);
}

}  // namespace

// Returns 2 for trouble found before the game starts, -1 if the replay failed along the way, and
// otherwise the game's own exit code.
int main(int argc, char** argv) {
    // A reference into g_replay, so the callbacks see the parsed options too.
    Options& options = g_replay.options;
    std::string why;
    if (!ParseOptions(argc, argv, &options, &why)) {
        std::fprintf(stderr, "orvane-replay: %s\n%s", why.c_str(), kUsage);
        return 2;
    }
    std::ifstream scriptFile(options.script);
    if (!scriptFile) {
        std::fprintf(stderr, "orvane-replay: can't read the script %s\n", options.script.c_str());
        return 2;
    }
    if (!ParseScript(scriptFile, options.script, &g_replay.script, &why)) {
        std::fprintf(stderr, "orvane-replay: %s\n", why.c_str());
        return 2;
    }
    if (!options.trace.empty()) {
        g_replay.trace = std::fopen(options.trace.c_str(), "w");
        if (g_replay.trace == nullptr) {
            std::fprintf(stderr, "orvane-replay: can't create the trace %s\n", options.trace.c_str());
            return 2;
        }
    }
    std::error_code error;
    // create_directories also returns false when the folder already exists, so only a false result
    // with an error set counts as failure.
    if (!options.shots.empty() && !std::filesystem::create_directories(options.shots, error) && error) {
        std::fprintf(stderr, "orvane-replay: can't make the folder %s: %s\n", options.shots.c_str(),
                     error.message().c_str());
        return 2;
    }

    // The clock and the hook must be in place before WinMain, because the title already flips
    // during its start-up.
    headless::SetClock(options.clock);
    headless::SetPresentHook(OnFlip);
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    headless::SetPresentHook(nullptr);

    // Output is buffered, so a full disk may show up only when the file is closed. The window
    // procedure writes to it until WinMain returns.
    if (g_replay.trace != nullptr && (std::fclose(g_replay.trace) != 0)) {
        std::fprintf(stderr, "orvane-replay: can't write the trace %s\n", options.trace.c_str());
        g_replay.failed = true;
    }
    return g_replay.failed ? -1 : code;
}
