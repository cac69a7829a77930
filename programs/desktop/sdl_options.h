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

// The settings file as the entry found it. The game only ever reads it.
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

}  // namespace sdl_host
