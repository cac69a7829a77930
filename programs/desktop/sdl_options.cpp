#include "sdl_options.h"

#include <SDL.h>
#include <errno.h>
#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

#include "command_line.h"
#include "file_bytes.h"
#include "file_path.h"
#include "output_file.h"
#include "text_fields.h"

namespace sdl_host {

namespace {

// A settings file is a few lines; anything this large is not one.
constexpr uint64_t kMaxSettingsFileBytes = 64 * 1024;

// A hundredth of a pixel a count is as slow as a ship can usefully go; below
// that it does not move at all.
constexpr double kMinMouseSpeed = 0.01;
// SetMouseSpeed's reason spells both limits out in words, so a change here needs one there too.
constexpr double kMaxMouseSpeed = 100.0;
// The most lines of one settings file complained about; a file of nonsense
// gets these and one line counting the rest.
constexpr int kMostFileWarnings = 20;
// Past any monitor made; a typo, not a screen.
constexpr int kMaxRefreshHz = 1000;

// The words a switch can take, each with its opposite.
const std::pair<const char*, const char*> kSwitchWords[] = {
    {"yes", "no"}, {"true", "false"}, {"on", "off"}, {"1", "0"}};

// One line of the usage, one key of the settings file, one way to set a field.
// A switch has no value on the command line (--windowed); in the file it takes
// yes or no. An option with a value takes it as --name VALUE or --name=VALUE on
// the command line, and as name = VALUE in the file.
using Option = CommandOption<DesktopSettings>;

// The whole text must be the number: "1.5x" stops at the x and fails, and so do an empty text and
// a leading blank or plus sign. The number may have been written even when this returns false, so
// callers read into a local first.
bool ReadDouble(const std::string& text, double* number) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, *number);
    // from_chars accepts "inf" and "nan". A NaN would slip through the callers' range checks,
    // because it compares false with both limits, so it has to be stopped here.
    return error == std::errc() && stop == end && std::isfinite(*number);
}

// A whole number within low..high, as every other whole number the program reads.
bool ReadInt(const std::string& text, int low, int high, int* number) {
    long long value = 0;
    // low and high are ints, so a value held between them survives the cast from long long.
    if (!ParseInteger(text, false, 10, low, high, &value)) return false;
    *number = int(value);
    return true;
}

bool SetScaling(DesktopSettings& settings, const std::string& text, std::string* why) {
    if (text == "fit")
        settings.scaling = Scaling::Fit;
    else if (text == "integer")
        settings.scaling = Scaling::Integer;
    else if (text == "stretch")
        settings.scaling = Scaling::Stretch;
    else {
        *why = "expected fit, integer or stretch";
        return false;
    }
    return true;
}

bool SetFiltering(DesktopSettings& settings, const std::string& text, std::string* why) {
    if (text == "linear")
        settings.filtering = Filtering::Linear;
    else if (text == "nearest")
        settings.filtering = Filtering::Nearest;
    else {
        *why = "expected linear or nearest";
        return false;
    }
    return true;
}

// Takes zero and up to the largest int; whether such a monitor is connected is not looked at here.
bool SetDisplay(DesktopSettings& settings, const std::string& text, std::string* why) {
    int display = 0;
    if (!ReadInt(text, 0, std::numeric_limits<int>::max(), &display)) {
        *why = "expected a monitor number: 0, 1, ...";
        return false;
    }
    settings.display = display;
    return true;
}

// Both limits are themselves allowed. The number goes through a local so that a refused one never
// reaches the settings.
bool SetMouseSpeed(DesktopSettings& settings, const std::string& text, std::string* why) {
    double speed = 0;
    if (!ReadDouble(text, &speed) || speed < kMinMouseSpeed || speed > kMaxMouseSpeed) {
        *why = "expected a number from 0.01 to 100, such as 1.5";
        return false;
    }
    settings.mouseSpeed = speed;
    return true;
}

// Takes the field rather than the settings, so that music and effects share one range and one
// reason; the lambdas in kOptions pick the field.
bool SetVolume(int& field, const std::string& text, std::string* why) {
    int volume = 0;
    if (!ReadInt(text, 0, 100, &volume)) {
        *why = "expected a volume from 0 (silent) to 100 (the game's own level)";
        return false;
    }
    field = volume;
    return true;
}

bool SetPlaybackSpeed(DesktopSettings& settings, const std::string& text, std::string* why) {
    double speed = 0;
    if (!ReadDouble(text, &speed) || speed < kSlowestPlayback || speed > kFastestPlayback) {
        *why = "expected a number from 0.25 to 16, such as 4";
        return false;
    }
    settings.playbackSpeed = speed;
    return true;
}

// The keys the game reads for itself and those the host keeps: none of them
// can stand for a button or the bomb as well.
constexpr SDL_Keycode kKeysInUse[] = {
    SDLK_ESCAPE, SDLK_1,      SDLK_2,       SDLK_3,     SDLK_4,        SDLK_5,      SDLK_6,
    SDLK_p,      SDLK_PAUSE,  SDLK_m,       SDLK_F11,   SDLK_F12,      SDLK_RETURN, SDLK_KP_ENTER,
    SDLK_PLUS,   SDLK_EQUALS, SDLK_KP_PLUS, SDLK_MINUS, SDLK_KP_MINUS,
};

// A key by the name SDL gives it ("Left Ctrl", "Space", "B").
bool SetKey(int32_t& field, const std::string& text, std::string* why) {
    SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
    if (key == SDLK_UNKNOWN) {
        *why = "expected a key's name, such as Left Ctrl, Left Alt, Space or B";
        return false;
    }
    for (SDL_Keycode used : kKeysInUse) {
        if (key == used) {
            *why = std::string(SDL_GetKeyName(key)) + " is already the game's or the desktop's own key";
            return false;
        }
    }
    field = key;
    return true;
}

// An empty path stands for "not asked for" in ReadStartOptions' check of --force, so "--record="
// must be refused rather than stored. Whether the file exists or can be opened is not tested here.
bool SetPath(std::string& field, const std::string& text, std::string* why) {
    if (text.empty()) {
        *why = "expected a file name";
        return false;
    }
    field = text;
    return true;
}

const Option kOptions[] = {
    {"windowed", nullptr, "play in an 800 x 600 window", true, [](DesktopSettings& s, bool on) { s.windowed = on; },
     nullptr},
    {"fullscreen", nullptr, "play on the whole screen (the default)", true,
     [](DesktopSettings& s, bool on) { s.windowed = !on; }, nullptr},
    {"scale", "fit|integer|stretch",
     "fit keeps the picture's shape (the default); integer takes the largest whole multiple that fits, "
     "with black borders and sharp pixels; stretch fills the screen",
     true, nullptr, SetScaling},
    {"filter", "linear|nearest", "smooth (the default) or sharp pixels when the picture is scaled", true, nullptr,
     SetFiltering},
    {"display", "N", "the monitor to play on, counting from 0 (the default)", true, nullptr, SetDisplay},
    {"mouse-speed", "F", "a multiplier on the mouse's motion; at 1 (the default) one count moves the ship one pixel",
     true, nullptr, SetMouseSpeed},
    {"music-volume", "N", "the music's volume, from 0 (silent) to 100 (the default, the game's own level)", true,
     nullptr,
     [](DesktopSettings& s, const std::string& text, std::string* why) { return SetVolume(s.musicVolume, text, why); }},
    {"effects-volume", "N", "the sound effects' volume, from 0 (silent) to 100 (the default, the game's own level)",
     true, nullptr,
     [](DesktopSettings& s, const std::string& text, std::string* why) {
         return SetVolume(s.effectsVolume, text, why);
     }},
    {"fire-key", "KEY", "a key that fires as the left button does, by its name: Left Ctrl, Right Shift, F, ...", true,
     nullptr,
     [](DesktopSettings& s, const std::string& text, std::string* why) { return SetKey(s.fireKey, text, why); }},
    {"napalm-key", "KEY", "a key that launches the napalm as the right button does, such as Left Alt", true, nullptr,
     [](DesktopSettings& s, const std::string& text, std::string* why) { return SetKey(s.napalmKey, text, why); }},
    {"bomb-key", "KEY", "the key that sets off the super bomb, in Space's place (Space by default)", true, nullptr,
     [](DesktopSettings& s, const std::string& text, std::string* why) { return SetKey(s.bombKey, text, why); }},
    {"record", "FILE",
     "record the game into FILE, to play it back or attach to a bug report; an existing FILE "
     "is refused",
     false, nullptr,
     [](DesktopSettings& s, const std::string& text, std::string* why) { return SetPath(s.recordPath, text, why); }},
    {"force", nullptr, "let --record and --trace replace a FILE that is already there", false,
     [](DesktopSettings& s, bool on) { s.force = on; }, nullptr},
    {"mute", nullptr, "start with every sound off, as M leaves it; M turns it on", true,
     [](DesktopSettings& s, bool on) { s.muted = on; }, nullptr},
    {"playback", "FILE",
     "play a recorded game back, at the speed it was played or at --playback-speed; "
     "Escape ends it",
     false, nullptr,
     [](DesktopSettings& s, const std::string& text, std::string* why) { return SetPath(s.playbackPath, text, why); }},
    {"playback-speed", "F",
     "how many times faster a playback goes than it was played, from 0.25 to 16 (1 by "
     "default); + and - double and halve it while it plays. The frames played are the same at any speed",
     true, nullptr, SetPlaybackSpeed},
    {"trace", "FILE",
     "write every frame's state to FILE as JSON Lines, as orvane-replay does; an existing FILE "
     "is refused",
     false, nullptr,
     [](DesktopSettings& s, const std::string& text, std::string* why) { return SetPath(s.tracePath, text, why); }},
};

// Environment variables the entry reads, applied over the settings file.
struct EnvironmentSetting {
    const char* name;
    const char* help;
    // Gets a text that is not empty, since ApplyEnvironment skips empty values. On false the
    // reason is filled in and the setting is left alone.
    bool (*set)(DesktopSettings& settings, const std::string& text, std::string* why);
};

// Declared ahead of its body because a lambda in the table below calls it.
bool ReadSwitch(const std::string& text, bool* on);

const EnvironmentSetting kEnvironment[] = {
    {"ORVANE_WINDOWED",
     "yes or 1 plays in a window, no or 0 on the whole screen; over the settings file, under the command line",
     [](DesktopSettings& s, const std::string& text, std::string* why) {
         // The words of the settings file's windowed key.
         if (ReadSwitch(text, &s.windowed)) return true;
         *why = "expected yes or no";
         return false;
     }},
    {"ORVANE_REFRESH_HZ", "the refresh rate to pace the picture for, in place of the display's own",
     [](DesktopSettings& s, const std::string& text, std::string* why) {
         int hertz = 0;
         // Zero is refused along with negative rates. The reason names 1000 in words, so it goes
         // with kMaxRefreshHz.
         if (!ReadInt(text, 1, kMaxRefreshHz, &hertz)) {
             *why = "expected a refresh rate in Hz, from 1 to 1000";
             return false;
         }
         s.refreshHz = hertz;
         return true;
     }},
    {"ORVANE_PRESENT", "auto, opengl, software or framebuffer: how the picture reaches the screen",
     [](DesktopSettings& s, const std::string& text, std::string* why) {
         const std::pair<const char*, PresentPath> paths[] = {{"auto", PresentPath::Automatic},
                                                              {"opengl", PresentPath::OpenGl},
                                                              {"software", PresentPath::SdlSoftware},
                                                              {"framebuffer", PresentPath::Framebuffer}};
         for (const auto& [name, path] : paths) {
             // text is a std::string, so this compares the characters and not the pointers.
             if (text == name) {
                 s.presentPath = path;
                 return true;
             }
         }
         *why = "expected auto, opengl, software or framebuffer";
         return false;
     }},
    {"ORVANE_FLIP_LOG", "a file that gets the game's clock (ms) at the end of every flip",
     [](DesktopSettings& s, const std::string& text, std::string*) {
         // Takes whatever it is given, which is why the reason has no parameter name; the file is
         // not opened here.
         s.flipLogPath = text;
         return true;
     }},
    // The variable players know from other SDL games.
    {"SDL_SOUNDFONTS", "a soundfont file for the music, or several separated by ':'",
     [](DesktopSettings& s, const std::string& text, std::string*) {
         // A list is kept whole, with its colons; nothing here splits it.
         s.soundFonts = text;
         return true;
     }},
};

bool ReadSwitch(const std::string& text, bool* on) {
    for (const auto& [yes, no] : kSwitchWords) {
        if (text == yes || text == no) {
            *on = text == yes;
            return true;
        }
    }
    return false;
}

// Keys of the settings file that set one switch the opposite way.
const std::pair<const char*, const char*> kOppositeKeys[] = {{"windowed", "fullscreen"}};

// How a line of the settings file sets the switch key: whether it does, and
// whether its word for on is the switch's own on or its opposite's.
bool LineSetsSwitch(const std::string& lineKey, const std::string& key, bool* same) {
    if (lineKey == key) {
        *same = true;
        return true;
    }
    for (const auto& [one, other] : kOppositeKeys) {
        if ((key == one && lineKey == other) || (key == other && lineKey == one)) {
            *same = false;
            return true;
        }
    }
    return false;
}

// The word for on (or off) in the pair the old word belongs to; yes or no
// for a word of none.
std::string SwitchWord(const std::string& old, bool on) {
    for (const auto& [yes, no] : kSwitchWords)
        if (old == yes || old == no) return on ? yes : no;
    return on ? "yes" : "no";
}

// Strips the carriage return that a file with CRLF line ends leaves on each line. The newline is
// not in the set, as ApplyFile has already split there. For " a b " the first kept character is at
// 1 and the last at 3, so 3 - 1 + 1 = 3 characters remain: "a b".
std::string Trim(const std::string& text) {
    const char* blank = " \t\r\v\f";
    size_t first = text.find_first_not_of(blank);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

// Applies one line of the settings file; false with the reason it was passed over.
bool ApplyFileLine(const std::string& line, DesktopSettings& settings, std::string* why) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
        *why = "expected key = value";
        return false;
    }
    std::string key = Trim(line.substr(0, equals));
    std::string value = Trim(line.substr(equals + 1));
    if (key.empty()) {
        *why = "expected key = value";
        return false;
    }
    const Option* option = FindCommandOption(kOptions, key);
    if (option == nullptr) {
        *why = "unknown setting " + QuoteField(key);
        return false;
    }
    if (!option->inFile) {
        *why = "'" + key + "' can only be given on the command line, as --" + key;
        return false;
    }
    if (option->setSwitch != nullptr) {
        bool on = false;
        if (!ReadSwitch(value, &on)) {
            *why = "bad value " + QuoteField(value) + " for " + key + ": expected yes or no";
            return false;
        }
        option->setSwitch(settings, on);
        return true;
    }
    std::string reason;
    if (!option->setValue(settings, value, &reason)) {
        *why = "bad value " + QuoteField(value) + " for " + key + ": " + reason;
        return false;
    }
    return true;
}

// Lines take effect one by one from the top, so when a key comes twice the later good line wins,
// and a bad line costs only itself. A missing file is normal and gives no warning.
void ApplyFile(const SettingsFile& file, DesktopSettings& settings, std::vector<std::string>* warnings) {
    if (file.state == SettingsFile::State::Missing) return;
    if (file.state == SettingsFile::State::Unreadable) {
        warnings->push_back(ShownName(file.path) + ": the settings file is passed over: " + file.why);
        return;
    }
    // Editors on some systems begin a UTF-8 file with a byte-order mark.
    const std::string bom = "\xEF\xBB\xBF";
    // Left in place, the mark would become part of the first key, which would then be unknown. A
    // text shorter than the mark just fails to match.
    size_t start = file.text.compare(0, bom.size(), bom) == 0 ? bom.size() : 0;
    int passedOver = 0;
    // number counts from 1 and includes blank and comment lines, so warnings agree with an editor.
    // The test is <= because start may equal the size, after a final newline or in an empty file;
    // that pass reads an empty line, and the next start lies past the end and stops the loop.
    for (int number = 1; start <= file.text.size(); ++number) {
        size_t end = file.text.find('\n', start);
        if (end == std::string::npos) end = file.text.size();
        std::string line = file.text.substr(start, end - start);
        start = end + 1;
        // A # cuts the line wherever it stands, even inside a value. Without one, find gives npos
        // and substr keeps the whole line.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        std::string why;
        if (ApplyFileLine(line, settings, &why)) continue;
        // Counting goes on past the limit for the closing line: 25 bad lines give 20 warnings and
        // one that says 5 more.
        if (++passedOver <= kMostFileWarnings)
            warnings->push_back(ShownName(file.path) + ":" + std::to_string(number) + ": " + why +
                                "; the line is passed over");
    }
    if (passedOver > kMostFileWarnings)
        warnings->push_back(ShownName(file.path) + ": " + std::to_string(passedOver - kMostFileWarnings) +
                            " more lines are passed over");
}

void ApplyEnvironment(const Environment& environment, DesktopSettings& settings, std::vector<std::string>* warnings) {
    for (const EnvironmentSetting& variable : kEnvironment) {
        std::optional<std::string> value = environment(variable.name);
        // An empty value is the usual way to unset a variable for one command.
        if (!value || value->empty()) continue;
        std::string why;
        if (!variable.set(settings, *value, &why))
            warnings->push_back(std::string(variable.name) + ": bad value " + QuoteField(*value) + ": " + why +
                                "; it is passed over");
    }
}

std::string Usage(const SettingsFile& file) {
    std::string text =
        "Usage: orvane [OPTION]...\n"
        "Orvane, a 2-D arcade shooter: steer with the mouse, fire with the left button,\n"
        "napalm with the right one, the super bomb with Space, songs with 1 to 6;\n"
        "Escape quits. P or Pause pauses and goes on, M mutes and unmutes the sound,\n"
        "Alt+Enter or F11 switches between full screen and a window, F12 saves a\n"
        "screenshot in the pictures folder.\n\n";
    text += OptionsUsage(kOptions);
    text += "\nSettings file: ";
    text += file.path.empty() ? std::string("none (neither XDG_CONFIG_HOME nor HOME is set)") : ShownName(file.path);
    std::string keys;
    for (const Option& option : kOptions) {
        if (!option.inFile) continue;
        if (!keys.empty()) keys += ", ";
        keys += option.name;
    }
    text += "\n" +
            WrappedWords("",
                         "One 'key = value' a line, # starting a comment; the command line overrides it. "
                         "The keys: " +
                             keys +
                             " (a switch takes yes or no). For example: "
                             "scale = integer",
                         2) +
            "\nEnvironment:\n";
    for (const EnvironmentSetting& variable : kEnvironment) text += UsageRow(variable.name, variable.help);
    // SDL's own choice of display system, which a player may want; not a setting of ours.
    text += UsageRow("SDL_VIDEODRIVER", "wayland or x11: the display system, where both are there");
    // Read for the settings file's place, named above.
    text += UsageRow("XDG_CONFIG_HOME", "where the settings file is looked for, as orvane/orvane.conf under it");
    return text;
}

// Two of the chosen keys that are one key, which could not stand for both;
// false when each has a key of its own.
bool SameKeyTwice(const DesktopSettings& settings, std::string* why) {
    const std::pair<const char*, int32_t> keys[] = {
        {"fire-key", settings.fireKey}, {"napalm-key", settings.napalmKey}, {"bomb-key", settings.bombKey}};
    for (size_t i = 0; i < std::size(keys); ++i) {
        for (size_t j = i + 1; j < std::size(keys); ++j) {
            if (keys[i].second == SDLK_UNKNOWN || keys[i].second != keys[j].second) continue;
            *why = std::string(keys[i].first) + " and " + keys[j].first + " are both " +
                   QuoteField(SDL_GetKeyName(keys[i].second));
            return true;
        }
    }
    return false;
}

// Starts from a fresh StartOptions, so the settings and warnings gathered so far are dropped and
// the refusal is the one thing reported.
StartOptions Refuse(const std::string& why) {
    StartOptions refused;
    refused.action = StartOptions::Action::Refuse;
    refused.text = why + " (orvane --help lists the options)";
    return refused;
}

}  // namespace

std::string SettingsFilePath(const Environment& environment) {
    std::optional<std::string> config = environment("XDG_CONFIG_HOME");
    if (config && !config->empty() && (*config)[0] == '/') return *config + "/orvane/orvane.conf";
    std::optional<std::string> home = environment("HOME");
    // An empty HOME counts as unset; otherwise the path would become /.config/orvane/orvane.conf
    // at the root.
    if (home && !home->empty()) return *home + "/.config/orvane/orvane.conf";
    return std::string();
}

std::string SettingsTextWith(const std::string& text, const std::vector<ChangedSwitch>& changes) {
    std::string out;
    std::vector<bool> set(changes.size(), false);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end;
        // The key and the value are what lies before a comment, as ApplyFile reads them.
        size_t equals = line.find('=');
        size_t comment = line.find('#');
        if (equals != std::string::npos && (comment == std::string::npos || equals < comment)) {
            std::string key = Trim(line.substr(0, equals));
            // A byte-order mark starts the first line's key.
            if (out.empty() && key.compare(0, 3, "\xEF\xBB\xBF") == 0) key = Trim(key.substr(3));
            std::string value =
                line.substr(equals + 1, comment == std::string::npos ? std::string::npos : comment - equals - 1);
            for (size_t i = 0; i < changes.size(); ++i) {
                bool same = true;
                if (!LineSetsSwitch(key, changes[i].key, &same)) continue;
                set[i] = true;
                std::string word = Trim(value);
                std::string now = SwitchWord(word, changes[i].on == same);
                // The blanks around the word, a line end's carriage return among them, stay.
                size_t at = word.empty() ? value.find_first_not_of(" \t") : value.find(word);
                if (at == std::string::npos) at = value.size();
                std::string kept = word.empty()
                                       ? " " + now + (comment == std::string::npos ? "" : " ") + value.substr(at)
                                       : value.substr(0, at) + now + value.substr(at + word.size());
                line.replace(equals + 1, value.size(), kept);
                break;
            }
        }
        out += line;
        if (start < text.size()) out += text[start++];
    }
    for (size_t i = 0; i < changes.size(); ++i) {
        if (set[i]) continue;
        if (!out.empty() && out.back() != '\n') out += '\n';
        out += changes[i].key + " = " + (changes[i].on ? "yes" : "no") + "\n";
    }
    return out;
}

bool KeepChangedSwitches(const SettingsFile& file, const std::vector<ChangedSwitch>& changes, std::string* error) {
    if (changes.empty() || file.path.empty()) return true;
    const std::string shown = ShownName(file.path);
    if (file.state == SettingsFile::State::Unreadable) {
        *error = shown + ": what was changed in play is not kept: the file could not be read at the start";
        return false;
    }
    // The folders of a first settings file: the configuration's own one is the
    // user's alone, as the XDG rules ask.
    std::string why;
    const std::string folder = PathFolder(file.path);
    if (!MakeFolders(PathFolder(folder), 0700, &why) || !MakeFolders(folder, 0755, &why)) {
        *error = "the settings file's folder can't be made: " + why;
        return false;
    }
    if (ReplaceWholeFile(file.path, SettingsTextWith(file.text, changes), &why)) return true;
    *error = shown + ": what was changed in play is not kept: the file " + why;
    return false;
}

SettingsFile LoadSettingsFile(const std::string& path) {
    SettingsFile file;
    file.path = path;
    // With nowhere to look the state stays Missing, its default, and ApplyFile does nothing.
    if (path.empty()) return file;
    struct stat info;
    // ENOTDIR means that a parent in the path is a plain file, so the settings file cannot exist
    // either. Other failures, such as a directory without permission, go on to the read below, so
    // that the player is told instead of finding the settings silently ignored.
    if (stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) return file;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kMaxSettingsFileBytes, &bytes, &file.why)) {
        file.state = SettingsFile::State::Unreadable;
        return file;
    }
    file.state = SettingsFile::State::Read;
    file.text.assign(bytes.begin(), bytes.end());
    return file;
}

StartOptions ReadStartOptions(const std::vector<std::string>& arguments, const SettingsFile& file,
                              const Environment& environment, const std::string& version) {
    StartOptions options;
    ApplyFile(file, options.settings, &options.warnings);
    ApplyEnvironment(environment, options.settings, &options.warnings);
    CommandLineRead read;
    std::string why;
    if (!ReadCommandLine(arguments, kOptions, options.settings, &read, &why)) return Refuse(why);
    options.warnings.insert(options.warnings.end(), read.warnings.begin(), read.warnings.end());
    if (read.help || read.version) {
        StartOptions shown;
        shown.action = StartOptions::Action::ShowText;
        shown.text = read.help ? Usage(file) : "orvane " + version + "\n";
        return shown;
    }
    if (options.settings.force && options.settings.recordPath.empty() && options.settings.tracePath.empty())
        return Refuse("option '--force' goes with --record FILE or --trace FILE");
    // The settings file's speed waits for a playback; the command line's is for this run's.
    if (read.given.count("playback-speed") > 0 && options.settings.playbackPath.empty())
        return Refuse("option '--playback-speed' goes with --playback FILE");
    std::string clash;
    if (SameKeyTwice(options.settings, &clash)) return Refuse(clash);
    return options;
}

}  // namespace sdl_host
