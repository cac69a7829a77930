// Arbitrary bytes as the player's own files: the settings file, read as the
// entry reads it, then with the switches a game changed written into it,
// which must read back as the player left them, whatever else the file held;
// and the desktop's user-dirs.dirs, which names the screenshots' folder.
#include <cstdint>
#include <string>
#include <vector>

#include "sdl_options.h"
#include "user_dirs.h"

namespace {

std::optional<std::string> NoVariables(const std::string&) { return std::nullopt; }

sdl_host::StartOptions Read(const std::string& text) {
    sdl_host::SettingsFile file;
    file.path = "/fuzz/orvane.conf";
    file.state = sdl_host::SettingsFile::State::Read;
    file.text = text;
    return sdl_host::ReadStartOptions({}, file, NoVariables, "fuzz");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the changes: which switches, and which way.
    const uint8_t pick = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    Read(text);
    std::string pictures = UserDirFromText(text, "XDG_PICTURES_DIR", "/home/fuzz");
    if (!pictures.empty() && pictures[0] != '/') __builtin_trap();
    std::vector<sdl_host::ChangedSwitch> changes;
    if (pick & 1) changes.push_back({"windowed", (pick & 2) != 0});
    if (pick & 4) changes.push_back({"mute", (pick & 8) != 0});
    sdl_host::StartOptions kept = Read(sdl_host::SettingsTextWith(text, changes));
    // A file whose other lines refuse the start (one key given twice) reads back no settings at all.
    if (kept.action != sdl_host::StartOptions::Action::Play) return 0;
    for (const sdl_host::ChangedSwitch& change : changes) {
        bool now = change.key == "mute" ? kept.settings.muted : kept.settings.windowed;
        if (now != change.on) __builtin_trap();
    }
    return 0;
}
