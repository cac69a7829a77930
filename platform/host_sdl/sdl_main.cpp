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
#include "sdl_host.h"
#include "sdl_options.h"
#include "sdl_settings.h"
#include "sdl_sound.h"
#include "session.h"
#include "sound_log.h"
#include "tape.h"

namespace {

std::optional<std::string> ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// Says why on one line and gives the status to end with.
int EndWith(int status, const std::string& why) {
    std::fprintf(stderr, "orvane: %s\n", why.c_str());
    return status;
}

int Refuse(const std::string& why) { return EndWith(2, why); }

// Without its data or a display there is no game to play: the game's own
// failure status, before any file or window is opened.
int CannotStart(const std::string& why) { return EndWith(255, why); }

// The files a session asked for, each opened or refused before any window opens.
struct SessionFiles {
    std::unique_ptr<TapePlayer> player;
    OutputFile recording;
    OutputFile trace;
    TakeSounds takeSounds;
};

bool OpenSessionFiles(const sdl_host::DesktopSettings& settings, SessionFiles* files, std::string* why) {
    if (!settings.playbackPath.empty()) {
        std::vector<std::string> notes;
        files->player = OpenPlayback(settings.playbackPath, true, why, &notes);
        if (!files->player) return false;
        for (const std::string& line : notes) std::fprintf(stderr, "orvane: %s\n", line.c_str());
    }
    if (!settings.tracePath.empty()) {
        files->trace = OpenOutputFile(settings.tracePath, Existing::Replace, why);
        if (!files->trace) {
            *why = "the trace " + settings.tracePath + " " + *why;
            return false;
        }
        // The trace lists the sounds of each frame; the mixer does not write them down.
        auto log = std::make_shared<SoundLog>();
        host::WrapSoundOutput(
            [log](std::unique_ptr<host::SoundOutput> output) { return LogSounds(std::move(output), log); });
        files->takeSounds = [log](std::vector<std::string>* samples, std::vector<std::string>* songs) {
            log->Take(samples, songs);
        };
    }
    // Last, so that a refusal above leaves no new recording behind to refuse the next try.
    if (!settings.recordPath.empty()) {
        Existing existing = settings.forceRecord ? Existing::Replace : Existing::Refuse;
        files->recording = OpenOutputFile(settings.recordPath, existing, why);
        if (!files->recording && *why == "already exists") {
            *why = settings.recordPath + " already exists; give --force to record over it";
            return false;
        }
        if (!files->recording) {
            *why = "the recording " + settings.recordPath + " " + *why;
            return false;
        }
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
        case sdl_host::StartOptions::Action::Refuse:
            return Refuse(options.text);
        case sdl_host::StartOptions::Action::Play:
            break;
    }
    for (const std::string& warning : options.warnings) std::fprintf(stderr, "orvane: %s\n", warning.c_str());
    sdl_host::UseSettings(options.settings);
    sdl_host::EndOnHangUp();
    std::string why;
    if (!GameDataFound(&why) || !sdl_host::StartVideo(&why)) return CannotStart(why);

    SessionFiles files;
    if (!OpenSessionFiles(options.settings, &files, &why)) return Refuse(why);
    SessionWatcher watcher(std::move(files.trace), std::move(files.recording), files.takeSounds, true);
    seam::SetWatcher(&watcher);
    seam::SetSource(files.player.get());
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    seam::SetSource(nullptr);
    seam::SetWatcher(nullptr);
    SDL_Quit();
    if (!watcher.Finish(code, &why)) return Refuse(why);
    if (files.player && !files.player->Mismatch().empty()) return Refuse(files.player->Mismatch());
    return code;
}
