// The music alone: one of the game's songs played through the desktop host's
// sound output, looping at the game's volume, and nothing else, so that what
// the music costs can be set beside the game's CPU with and without it.
// With --soundfont, the song is synthesised on that soundfont as the game
// synthesises a song of a player's, rather than played from its rendering.
//   orvane-play-song [--seconds S] [--song FILE] [--soundfont FILE]   (from where sounds/ is)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "fmod.h"
#include "sdl_settings.h"

namespace {

// The game's own mixing: its rate, its channels and its songs' volume.
constexpr int kMixRate = 44100;
constexpr int kChannels = 32;
constexpr int kSongVolume = 255;

int Usage(const char* problem) {
    std::fprintf(stderr,
                 "orvane-play-song: %s\nusage: orvane-play-song [--seconds S] [--song FILE] [--soundfont FILE]\n",
                 problem);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    std::string song = "sounds\\heynow.mid";
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 >= argc) return Usage(("no value after " + option).c_str());
        std::string value = argv[++i];
        if (option == "--seconds") {
            char* end = nullptr;
            seconds = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || !(seconds > 0)) return Usage("--seconds takes a time above 0");
        } else if (option == "--song") {
            song = value;
        } else if (option == "--soundfont") {
            sdl_host::DesktopSettings settings = sdl_host::Settings();
            settings.soundFonts = value;
            sdl_host::UseSettings(settings);
        } else {
            return Usage(("unknown option " + option).c_str());
        }
    }
    if (!FSOUND_Init(kMixRate, kChannels, 0)) return 1;
    FMUSIC_MODULE* module = FMUSIC_LoadSong(song.c_str());
    if (module == nullptr) {
        std::fprintf(stderr, "orvane-play-song: %s did not load\n", song.c_str());
        FSOUND_Close();
        return 1;
    }
    FMUSIC_SetMasterVolume(module, kSongVolume);
    FMUSIC_PlaySong(module);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    FMUSIC_FreeSong(module);
    FSOUND_Close();
    return 0;
}
