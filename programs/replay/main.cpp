// orvane-replay: runs the real game on the headless host from a script of
// input with a virtual clock, or from a recording of a desktop session, and
// writes what happened frame by frame.
#include <dinput.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data_path.h"
#include "fields.h"
#include "headless.h"
#include "headless_sound.h"
#include "png_writer.h"
#include "rules/frame.h"
#include "script.h"
#include "session.h"
#include "session_files.h"
#include "tape.h"

namespace {

const char kUsage[] =
    "usage: orvane-replay (--script FILE [--clock START] | --recording FILE) [--trace FILE] [--record FILE]\n"
    "                     [--shots DIR] [--shot-every N] [--force]\n";

struct Options {
    std::string script;
    std::string recording;
    bool clockGiven = false;
    uint32_t clock = 1000;
    std::string trace;
    std::string record;
    std::string shots;
    long shotEvery = 1;
    bool force = false;
};

struct Replay {
    Options options;
    ScriptReader script;
    // The line whose input is held, and whether the script has run out.
    ScriptLine held;
    bool scriptOver = false;
    // A line found bad while the game plays: the file changed after its check.
    std::string scriptDamage;
    bool started = false;
    int frames = 0;
    bool failed = false;
    ScreenshotOpening shotOpening;
};

Replay g_replay;

void Report(const std::string& line) { std::fprintf(stderr, "orvane-replay: %s\n", line.c_str()); }

bool ParseOptions(int argc, char** argv, Options* options, std::string* why) {
    for (int i = 1; i < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--force") {
            options->force = true;
            --i;
            continue;
        }
        if (option != "--script" && option != "--recording" && option != "--clock" && option != "--trace" &&
            option != "--record" && option != "--shots" && option != "--shot-every") {
            *why = "unknown option " + QuoteField(option);
            return false;
        }
        if (i + 1 == argc) {
            *why = option + " needs a value";
            return false;
        }
        std::string value = argv[i + 1];
        if (value.empty()) {
            *why = option + " needs a value, not an empty one";
            return false;
        }
        long long number = 0;
        if (option == "--script") {
            options->script = value;
        } else if (option == "--recording") {
            options->recording = value;
        } else if (option == "--trace") {
            options->trace = value;
        } else if (option == "--record") {
            options->record = value;
        } else if (option == "--shots") {
            options->shots = value;
        } else if (option == "--clock") {
            if (!ParseInteger(value, false, 10, 0, UINT32_MAX, &number)) {
                *why = "--clock needs a whole number from 0 to 4294967295, not " + QuoteField(value);
                return false;
            }
            options->clock = uint32_t(number);
            options->clockGiven = true;
        } else if (option == "--shot-every") {
            if (!ParseInteger(value, false, 10, 1, 1000000000, &number)) {
                *why = "--shot-every needs a whole number of 1 or more, not " + QuoteField(value);
                return false;
            }
            options->shotEvery = long(number);
        }
    }
    if (options->script.empty() == options->recording.empty())
        *why = "give one of --script FILE and --recording FILE";
    else if (!options->recording.empty() && options->clockGiven)
        *why = "a recording has its own clock; --clock goes with --script only";
    else if (options->force && options->trace.empty() && options->record.empty() && options->shots.empty())
        *why = "--force goes with --trace FILE, --record FILE or --shots DIR";
    return why->empty();
}

// Reads the script's next line and holds its input. Past the script's end
// the tool holds Escape, so the game ends through its own path.
void HoldNextLine() {
    headless::ReleaseAllKeys();
    std::string why;
    if (g_replay.scriptOver || !g_replay.script.Next(&g_replay.held, &why)) {
        if (!why.empty() && g_replay.scriptDamage.empty()) g_replay.scriptDamage = why;
        g_replay.scriptOver = true;
        headless::SetButtons(false, false);
        headless::SetKey(DIK_ESCAPE, true);
        return;
    }
    const ScriptLine& line = g_replay.held;
    headless::SetButtons((line.buttons & kLeftButton) != 0, (line.buttons & kRightButton) != 0);
    headless::MoveMouse(line.dx, line.dy);
    for (int key : line.keys) headless::SetKey(key, true);
}

void WriteShot(int frame, const uint16_t* pixels, int width, int height) {
    std::string why;
    std::string path = (std::filesystem::path(g_replay.options.shots) / ScreenshotName(frame)).string();
    const ScreenshotOpening& opening = g_replay.shotOpening;
    if (!WritePng(path, opening.existing, opening.checks, pixels, width, height, &why)) {
        Report(why);
        g_replay.failed = true;
    }
}

// A script's input and clock steps, held frame by frame.
void OnScriptFlip() {
    // The title sequence runs inside start-up, before the first frame starts the item clock.
    if (!g_itemClockStarted) {
        headless::SetFlipAdvance(0);
        // The devices were acquired before the title and nothing reads them until
        // the first frame, so the first line's input can be held from here on.
        if (!g_replay.started) HoldNextLine();
        g_replay.started = true;
        return;
    }
    if (g_replay.scriptOver) {
        Report("the game played on after Escape was held; closing its window");
        g_replay.failed = true;
        headless::SetFlipAdvance(0);
        headless::RequestClose();
        return;
    }
    headless::SetFlipAdvance(g_replay.held.ms);
    HoldNextLine();
}

void OnFlip(const uint16_t* pixels, int width, int height) {
    if (g_itemClockStarted) ++g_replay.frames;
    if (!g_replay.options.script.empty()) OnScriptFlip();
    if (g_itemClockStarted && !g_replay.options.shots.empty() && g_replay.frames % g_replay.options.shotEvery == 0)
        WriteShot(g_replay.frames, pixels, width, height);
}

void TakeHeadlessSounds(std::vector<std::string>* samples, std::vector<std::string>* songs) {
    *samples = headless::SamplesPlayed();
    *songs = headless::SongsStarted();
    headless::ClearSoundLog();
}

// A mistake in what the tool was given ends it with 2; a tool installed
// without the game's data ends with the game's own failure status.
constexpr int kMistake = 2;
constexpr int kNotInstalled = 255;

int Fail(const std::string& why, int status = kMistake) {
    Report(why);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options& options = g_replay.options;
    std::string why;
    if (!ParseOptions(argc, argv, &options, &why)) {
        std::fprintf(stderr, "orvane-replay: %s\n%s", why.c_str(), kUsage);
        return 2;
    }
#ifdef ORVANE_DATA_DIR
    // Installed beside the game, the tool finds the game's data where the game does.
    headless::SetDataDirectories(ProgramDataDirectories(ORVANE_DATA_DIR));
#endif
    if (!GameDataFound(&why)) return Fail(why, kNotInstalled);
    TakeFileSizeLimitAsWriteFailure();
    std::unique_ptr<TapePlayer> player;
    SessionFiles files;
    if (!options.script.empty()) {
        // Checked whole first, so that a bad line is refused before anything is written.
        if (!g_replay.script.Open(options.script, &why) || !g_replay.script.CheckThrough(&why)) return Fail(why);
        files.inputs.push_back({"--script", options.script});
    } else {
        std::vector<std::string> notes;
        player = OpenPlayback(options.recording, false, &why, &notes);
        if (!player) return Fail(why);
        for (const std::string& line : notes) Report(line);
        files.inputs.push_back({"--recording", options.recording});
    }
    files.trace = options.trace;
    files.recording = options.record;
    files.screenshots = options.shots;
    files.force = options.force;
    SessionOutputs outputs;
    if (!OpenSessionOutputs(files, &outputs, &why)) return Fail(why);
    g_replay.shotOpening = ScreenshotOpeningFor(files, outputs);

    SessionWatcher watcher(std::move(outputs), TakeHeadlessSounds, Report);
    seam::SetWatcher(&watcher);
    seam::SetSource(player.get());
    headless::SetClock(options.clock);
    headless::SetPresentHook(OnFlip);
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    headless::SetPresentHook(nullptr);
    seam::SetSource(nullptr);
    seam::SetWatcher(nullptr);

    if (!watcher.Finish(code)) g_replay.failed = true;
    if (player && !player->Mismatch().empty()) return Fail(player->Mismatch());
    if (!g_replay.scriptDamage.empty()) return Fail(g_replay.scriptDamage);
    return g_replay.failed ? -1 : code;
}
