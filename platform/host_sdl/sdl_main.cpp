// The desktop game's entry: reads the player's settings, hands them to the
// host, opens the session's files (a recording, a playback, a trace), then
// hands over to the game's own WinMain.
#include <SDL.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fields.h"
#include "sdl_host.h"
#include "sdl_settings.h"
#include "sdl_sound.h"
#include "session.h"
#include "sound_log.h"
#include "tape.h"

namespace {

// Players who want a window rather than the whole screen set this.
constexpr const char* kWindowedSetting = "ORVANE_WINDOWED";

const char kUsage[] = "usage: orvane [--record FILE [--force]] [--playback FILE] [--trace FILE]\n";

bool EnvironmentFlag(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

bool ParseArguments(int argc, char** argv, sdl_host::DesktopSettings* settings, std::string* why) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--force") {
            settings->forceRecord = true;
            continue;
        }
        std::string* path = option == "--record"     ? &settings->recordPath
                            : option == "--playback" ? &settings->playbackPath
                            : option == "--trace"    ? &settings->tracePath
                                                     : nullptr;
        if (path == nullptr) {
            *why = "unknown option " + QuoteField(option);
            return false;
        }
        if (i + 1 == argc || argv[i + 1][0] == '\0') {
            *why = option + " needs a file";
            return false;
        }
        *path = argv[++i];
    }
    if (settings->forceRecord && settings->recordPath.empty()) *why = "--force goes with --record FILE";
    return why->empty();
}

int Refuse(const std::string& why) {
    std::fprintf(stderr, "orvane: %s\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    sdl_host::DesktopSettings settings;
    settings.windowed = EnvironmentFlag(kWindowedSetting);
    std::string why;
    if (!ParseArguments(argc, argv, &settings, &why)) {
        std::fprintf(stderr, "orvane: %s\n%s", why.c_str(), kUsage);
        return 2;
    }
    sdl_host::UseSettings(settings);
    sdl_host::EndOnHangUp();

    // Every file is opened or refused before any window opens.
    std::unique_ptr<TapePlayer> player;
    if (!settings.playbackPath.empty()) {
        Tape tape;
        std::string note;
        if (!ReadTapeFile(settings.playbackPath, &tape, &why, &note)) return Refuse(why);
        if (!note.empty()) std::fprintf(stderr, "orvane: %s\n", note.c_str());
        player = std::make_unique<TapePlayer>(std::move(tape), true);
    }
    OutputFile recording;
    if (!settings.recordPath.empty()) {
        recording = OpenOutputFile(settings.recordPath, settings.forceRecord ? Existing::Replace : Existing::Refuse,
                                   &why);
        if (!recording && why == "already exists")
            return Refuse(settings.recordPath + " already exists; give --force to record over it");
        if (!recording) return Refuse("the recording " + settings.recordPath + " " + why);
    }
    OutputFile trace;
    TakeSounds takeSounds;
    if (!settings.tracePath.empty()) {
        trace = OpenOutputFile(settings.tracePath, Existing::Replace, &why);
        if (!trace) return Refuse("the trace " + settings.tracePath + " " + why);
        auto log = std::make_shared<SoundLog>();
        host::WrapSoundOutput([log](std::unique_ptr<host::SoundOutput> output) { return LogSounds(std::move(output), log); });
        takeSounds = [log](std::vector<std::string>* samples, std::vector<std::string>* songs) {
            log->Take(samples, songs);
        };
    }

    SessionWatcher watcher(std::move(trace), std::move(recording), takeSounds, true);
    seam::SetWatcher(&watcher);
    seam::SetSource(player.get());
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    seam::SetSource(nullptr);
    seam::SetWatcher(nullptr);
    SDL_Quit();
    if (!watcher.Finish(code, &why)) return Refuse(why);
    if (player && !player->Mismatch().empty()) return Refuse(player->Mismatch());
    return code;
}
