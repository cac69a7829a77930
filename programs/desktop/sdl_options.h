// The player's settings as the program's entry reads them: the command line,
// the settings file and the environment, in that order of precedence. Reading
// them is a pure function of those three, so that every option and every bad
// input can be tried without starting the game.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdl_settings.h"

namespace sdl_host {

// The value of an environment variable, or nothing when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// The settings file as the entry found it. The game reads it, and writes back
// only what the player changed in play with the host's keys.
struct SettingsFile {
    enum class State { Missing, Read, Unreadable };
    // Where it is looked for; empty when there is nowhere to look (no home).
    std::string path;
    State state = State::Missing;
    std::string text;  // what it holds, when read
    std::string why;   // why it could not be read, when unreadable
};

// $XDG_CONFIG_HOME/orvane/orvane.conf, or ~/.config/orvane/orvane.conf when
// that is unset (or, as the XDG rules say, not an absolute path).
std::string SettingsFilePath(const Environment& environment);

// Reads the file at path; a file that is not there is Missing, not Unreadable.
SettingsFile LoadSettingsFile(const std::string& path);

struct StartOptions {
    enum class Action {
        Play,      // start the game with settings
        ShowText,  // print text on stdout and exit 0 (--help, --version)
        Refuse,    // print the one-line text on stderr and exit 2
    };
    Action action = Action::Play;
    DesktopSettings settings;
    std::string text;
    // One line each for stderr: settings-file lines and environment values
    // that were passed over. They never stop the game.
    std::vector<std::string> warnings;
};

// arguments are the command line after the program's name.
StartOptions ReadStartOptions(const std::vector<std::string>& arguments, const SettingsFile& file,
                              const Environment& environment, const std::string& version);

// A switch of the settings file that the player turned during a game.
struct ChangedSwitch {
    std::string key;
    bool on = false;
};

// The settings file's text with the changes made: every line that sets a
// changed key, or its opposite (windowed and fullscreen are one setting), takes
// the new value in the words it had (yes/no, on/off, ...), and a key that no
// line sets gets a line of its own at the end. Every other byte stays as it was.
std::string SettingsTextWith(const std::string& text, const std::vector<ChangedSwitch>& changes);

// Writes the changes into the settings file at once (see ReplaceWholeFile),
// making its folder when there is none; a file that could not be read at the
// start is left as it is. False with the whole line to report.
[[nodiscard]] bool KeepChangedSwitches(const SettingsFile& file, const std::vector<ChangedSwitch>& changes,
                                       std::string* error);

}  // namespace sdl_host
