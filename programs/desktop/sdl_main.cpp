// The desktop game's entry: reads the player's settings, hands them to the
// host, opens the session's files (a recording, a playback, a trace), then
// hands over to the game's own WinMain.
#include <SDL.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data_path.h"
#include "program_name.h"
#include "sdl_host.h"
#include "sdl_options.h"
#include "sdl_settings.h"
#include "sdl_sound.h"
#include "session.h"
#include "session_files.h"
#include "sound_log.h"
#include "tape.h"

namespace {

std::optional<std::string> ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// The game ended as asked, but an output holds less than the whole game.
constexpr int kOutputsCutShort = 1;

// Says why on one line and gives the status to end with.
int EndWith(int status, const std::string& why) {
    PrintReport(why);
    return status;
}

int Refuse(const std::string& why) { return EndWith(2, why); }

// Without its data or a display there is no game to play: the game's own
// failure status, before any file or window is opened.
int CannotStart(const std::string& why) { return EndWith(255, why); }

// The files a session asked for. The playback is read and every output checked
// before the display is tried, and the outputs are opened only once it is
// there, so that a start refused for either reason leaves no file behind.
struct OpenedFiles {
    std::unique_ptr<TapePlayer> player;
    SessionFiles names;
    SessionOutputs outputs;
    TakeSounds takeSounds;
};

bool ReadAndCheckFiles(const sdl_host::DesktopSettings& settings, OpenedFiles* opened, std::string* why) {
    SessionFiles& files = opened->names;
    if (!settings.playbackPath.empty()) {
        std::vector<std::string> notes;
        opened->player = OpenPlayback(settings.playbackPath, true, why, &notes);
        if (!opened->player) return false;
        for (const std::string& line : notes) PrintReport(line);
        files.inputs.push_back({"--playback", settings.playbackPath});
    }
    files.trace = settings.tracePath;
    files.recording = settings.recordPath;
    files.force = settings.force;
    return CheckSessionOutputs(files, why);
}

// The choices made with the host's keys are the player's for the next start too.
void KeepChoicesInPlay(const sdl_host::SettingsFile& file) {
    sdl_host::ChoicesInPlay choices = sdl_host::ChoicesMadeInPlay();
    std::vector<sdl_host::ChangedSwitch> changes;
    if (choices.windowed) changes.push_back({"windowed", *choices.windowed});
    if (choices.muted) changes.push_back({"mute", *choices.muted});
    std::string error;
    if (!sdl_host::KeepChangedSwitches(file, changes, &error)) PrintReport(error);
}

bool OpenOutputs(OpenedFiles* opened, std::string* why) {
    if (!OpenSessionOutputs(opened->names, &opened->outputs, why)) return false;
    if (opened->outputs.trace) {
        // The trace lists the sounds of each frame; the mixer does not write them down.
        auto log = std::make_shared<SoundLog>();
        host::WrapSoundOutput(
            [log](std::unique_ptr<host::SoundOutput> output) { return LogSounds(std::move(output), log); });
        opened->takeSounds = [log](std::vector<std::string>* samples, std::vector<std::string>* songs) {
            log->Take(samples, songs);
        };
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    sdl_host::SettingsFile file = sdl_host::LoadSettingsFile(sdl_host::SettingsFilePath(ProcessEnvironment));
    sdl_host::StartOptions options = sdl_host::ReadStartOptions(arguments, file, ProcessEnvironment, ORVANE_VERSION);
    switch (options.action) {
        case sdl_host::StartOptions::Action::ShowText:
            std::fputs(options.text.c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case sdl_host::StartOptions::Action::Refuse: return Refuse(options.text);
        case sdl_host::StartOptions::Action::Play: break;
    }
    for (const std::string& warning : options.warnings) PrintReport(warning);
    sdl_host::UseSettings(options.settings);
    sdl_host::SetSoundMuted(options.settings.muted);
    sdl_host::EndOnHangUp();
    TakeFileSizeLimitAsWriteFailure();
    std::string why;
    if (!GameDataFound(&why)) return CannotStart(why);
    OpenedFiles files;
    if (!ReadAndCheckFiles(options.settings, &files, &why)) return Refuse(why);
    if (!sdl_host::StartVideo(&why)) return CannotStart(why);
    if (!OpenOutputs(&files, &why)) return Refuse(why);
    SessionWatcher watcher(std::move(files.outputs), files.takeSounds, PrintReport);
    seam::SetWatcher(&watcher);
    seam::SetSource(files.player.get());
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    seam::SetSource(nullptr);
    seam::SetWatcher(nullptr);
    SDL_Quit();
    KeepChoicesInPlay(file);
    bool outputsWhole = watcher.Finish(code);
    if (files.player && !files.player->Mismatch().empty()) return Refuse(files.player->Mismatch());
    // The game played to its end; a trace or a recording that stopped short was
    // reported when it stopped, and the exit code says so too.
    return outputsWhole || code != 0 ? code : kOutputsCutShort;
}
