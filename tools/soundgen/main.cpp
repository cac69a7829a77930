/*
 * Renders the sound effects as WAV and the songs as MIDI into OUTDIR/sounds, one file after
 * another. A file that cannot be written is reported and the loops carry on, so one run names
 * every such path, while an exception ends the run at once. The exit code is 2 for wrong usage and
 * 1 for either kind of failure.
 */
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "effects.h"
#include "midi.h"
#include "songs.h"
#include "wav.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: orvane-soundgen OUTDIR\n";
        return 2;
    }
    try {
        const std::filesystem::path soundDir = std::filesystem::path(argv[1]) / "sounds";
        std::filesystem::create_directories(soundDir);

        bool ok = true;
        // ok only ever drops to false here, so a later success cannot hide an earlier failure.
        const auto report = [&ok](const std::filesystem::path& path, bool written) {
            if (!written) {
                std::cerr << "orvane-soundgen: cannot write " << path.string() << '\n';
                ok = false;
            }
        };

        const struct {
            const char* file;
            std::vector<double> (*make)();
        } effects[] = {{"explode.wav", MakeSaucerExplosion},
                       {"bombexplode.wav", MakeSuperBombExplosion},
                       {"gotbomb.wav", MakeBombPickupChime}};
        for (const auto& effect : effects) {
            const auto path = soundDir / effect.file;
            report(path, WriteWav(path.string(), effect.make()));
        }
        for (const Song& song : AllSongs()) {
            const auto path = soundDir / song.file;
            report(path, WriteMidiFile(path.string(), ComposeSong(song)));
        }
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "orvane-soundgen: " << e.what() << '\n';
        return 1;
    }
}
