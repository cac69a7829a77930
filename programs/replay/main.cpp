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

#include "command_line.h"
#include "data_path.h"
#include "fields.h"
#include "headless.h"
#include "headless_sound.h"
#include "png_writer.h"
#include "program_name.h"
#include "rules/frame.h"
#include "script.h"
#include "session.h"
#include "session_files.h"
#include "tape.h"

namespace {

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

// An empty name would be no file at all: an empty --trace silently wrote none.
bool SetPath(std::string& field, const std::string& text, std::string* why) {
    if (text.empty()) {
        *why = "expected a file name";
        return false;
    }
    field = text;
    return true;
}

bool SetWhole(const std::string& text, long long low, long long high, long long* number, std::string* why) {
    if (ParseInteger(text, false, 10, low, high, number)) return true;
    *why = "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return false;
}

const CommandOption<Options> kOptions[] = {
    {"script", "FILE", "replay a script of input, one line a frame: ms dx dy buttons keys", false, nullptr,
     [](Options& o, const std::string& text, std::string* why) { return SetPath(o.script, text, why); }},
    {"clock", "START",
     "the virtual clock's start for a script (1000 by default); it seeds the game's random numbers too", false, nullptr,
     [](Options& o, const std::string& text, std::string* why) {
         long long number = 0;
         if (!SetWhole(text, 0, UINT32_MAX, &number, why)) return false;
         o.clock = uint32_t(number);
         o.clockGiven = true;
         return true;
     }},
    {"recording", "FILE", "replay a recording that orvane --record made", false, nullptr,
     [](Options& o, const std::string& text, std::string* why) { return SetPath(o.recording, text, why); }},
    {"trace", "FILE", "write every frame's state to FILE as JSON Lines; an existing FILE is refused", false, nullptr,
     [](Options& o, const std::string& text, std::string* why) { return SetPath(o.trace, text, why); }},
    {"record", "FILE", "write a recording of the run to FILE, as orvane --record does; an existing FILE is refused",
     false, nullptr,
     [](Options& o, const std::string& text, std::string* why) { return SetPath(o.record, text, why); }},
    {"shots", "DIR", "write screenshots of the frames into DIR as PNG files, DIR/frame-000003.png and so on", false,
     nullptr, [](Options& o, const std::string& text, std::string* why) { return SetPath(o.shots, text, why); }},
    {"shot-every", "N", "take a screenshot of every Nth frame only (1 by default)", false, nullptr,
     [](Options& o, const std::string& text, std::string* why) {
         long long number = 0;
         if (!SetWhole(text, 1, 1000000000, &number, why)) return false;
         o.shotEvery = long(number);
         return true;
     }},
    {"force", nullptr, "let --trace, --record and --shots replace the files of a run before", false,
     [](Options& o, bool on) { o.force = on; }, nullptr},
};

std::string Usage() {
    return "Usage: orvane-replay (--script FILE [--clock START] | --recording FILE) [OPTION]...\n"
           "Runs the real game of orvane headless on a virtual clock, from a script of input\n"
           "or a recording, and writes what happened frame by frame.\n\n" +
           OptionsUsage(kOptions);
}

// What the command line asks for: a run, a text printed, or a refusal.
enum class Asked { Run, ShowText, Refuse };

// *text gets the text to print, or the reason for the refusal.
Asked ReadOptions(const std::vector<std::string>& arguments, Options* options, CommandLineRead* read,
                  std::string* text) {
    if (!ReadCommandLine(arguments, kOptions, *options, read, text)) return Asked::Refuse;
    if (read->help || read->version) {
        *text = read->help ? Usage() : std::string("orvane-replay ") + ORVANE_VERSION + "\n";
        return Asked::ShowText;
    }
    if (options->script.empty() == options->recording.empty())
        *text = "give one of --script FILE and --recording FILE";
    else if (!options->recording.empty() && options->clockGiven)
        *text = "a recording has its own clock; --clock goes with --script only";
    else if (options->force && options->trace.empty() && options->record.empty() && options->shots.empty())
        *text = "--force goes with --trace FILE, --record FILE or --shots DIR";
    return text->empty() ? Asked::Run : Asked::Refuse;
}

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
        PrintReport(why);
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
        PrintReport("the game played on after Escape was held; closing its window");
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
    PrintReport(why);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    SetProgramName("orvane-replay");
    Options& options = g_replay.options;
    CommandLineRead read;
    std::string why;
    switch (ReadOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &read, &why)) {
        case Asked::ShowText: std::fputs(why.c_str(), stdout); return std::fflush(stdout) == 0 ? 0 : 1;
        case Asked::Refuse: return Fail(why + " (orvane-replay --help lists the options)");
        case Asked::Run: break;
    }
    for (const std::string& warning : read.warnings) PrintReport(warning);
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
        for (const std::string& line : notes) PrintReport(line);
        files.inputs.push_back({"--recording", options.recording});
    }
    files.trace = options.trace;
    files.recording = options.record;
    files.screenshots = options.shots;
    files.force = options.force;
    SessionOutputs outputs;
    if (!OpenSessionOutputs(files, &outputs, &why)) return Fail(why);
    g_replay.shotOpening = ScreenshotOpeningFor(files, outputs);

    SessionWatcher watcher(std::move(outputs), TakeHeadlessSounds, PrintReport);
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
