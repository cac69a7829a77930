// The desktop game's command line, settings file and environment, read as the
// program's entry reads them, without starting the game.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "sdl_options.h"
#include "test_files.h"
#include "user_dirs.h"

namespace fs = std::filesystem;

namespace {

using sdl_host::DesktopSettings;
using sdl_host::Filtering;
using sdl_host::PresentPath;
using sdl_host::Scaling;
using sdl_host::SettingsFile;
using sdl_host::StartOptions;
using Variables = std::map<std::string, std::string>;

// The tests never open this path. It stands for the settings file in text only: warnings about the
// file must begin with it and the help must print it.
constexpr const char* kPath = "/home/player/.config/orvane/orvane.conf";

// Stands in for the process environment, so what the machine running the tests has set can't leak
// in. The map is captured by value, which keeps the returned function valid after the caller's map
// is gone. An absent name gives nullopt, while a name set to "" gives an empty string; the cases
// for an empty ORVANE_WINDOWED and an empty XDG_CONFIG_HOME depend on that difference.
sdl_host::Environment EnvironmentOf(const Variables& variables) {
    return [variables](const std::string& name) -> std::optional<std::string> {
        auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

// Builds by hand a file that counts as successfully loaded, so the parsing can be tested without a
// disk. LoadSettingsFile has tests of its own further down.
SettingsFile FileWith(const std::string& text) {
    SettingsFile file;
    file.path = kPath;
    file.state = SettingsFile::State::Read;
    file.text = text;
    return file;
}

// Sets only the path and leaves the state at its default. AMissingFileIsNoWarning holds that
// default to giving no warning, and the help test needs the path even though no file was read.
SettingsFile NoFile() {
    SettingsFile file;
    file.path = kPath;
    return file;
}

// The shared way into ReadStartOptions. The arguments start after the program's name, so an empty
// list means a plain start. The "7.3" is the version that HelpAndVersion expects to see printed.
StartOptions Read(const std::vector<std::string>& arguments, const SettingsFile& file = NoFile(),
                  const Variables& variables = {}) {
    return sdl_host::ReadStartOptions(arguments, file, EnvironmentOf(variables), "7.3");
}

// What a case expects of the settings; fields left alone keep the default.
using Change = void (*)(DesktopSettings&);

}  // namespace

namespace sdl_host {

// Every field, so that a setting read into the wrong place is seen wherever it lands.
bool operator==(const DesktopSettings& a, const DesktopSettings& b) {
    // The tests compare whole settings with this, so a field added to DesktopSettings has to be
    // added here too, or a wrong value in it goes unnoticed. Fractions are compared exactly:
    // "0.01" in an option must give the very value that 0.01 gives in a case.
    return a.windowed == b.windowed && a.scaling == b.scaling && a.filtering == b.filtering && a.display == b.display &&
           a.mouseSpeed == b.mouseSpeed && a.presentPath == b.presentPath && a.refreshHz == b.refreshHz &&
           a.flipLogPath == b.flipLogPath && a.soundFonts == b.soundFonts && a.recordPath == b.recordPath &&
           a.playbackPath == b.playbackPath && a.tracePath == b.tracePath && a.force == b.force &&
           a.musicVolume == b.musicVolume && a.effectsVolume == b.effectsVolume && a.playbackSpeed == b.playbackSpeed &&
           a.fireKey == b.fireKey && a.napalmKey == b.napalmKey && a.bombKey == b.bombKey && a.muted == b.muted;
}

}  // namespace sdl_host

namespace {

// One row of the table below: the three sources that go in and the difference from the defaults
// that must come out.
struct GoodCase {
    const char* what;
    std::vector<std::string> arguments;
    // Empty means that there is no file at all, not a file without text.
    std::string fileText;
    Variables variables;
    // Changes a freshly made DesktopSettings into the expected one. A lambda with an empty body
    // therefore says that everything must be at its default.
    Change expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description when it
// fails. Without it the report would show the raw bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.what; }

class GoodSettings : public ::testing::TestWithParam<GoodCase> {};

// Runs once for each row of the table. Warnings count as a failure here, so a row must hold only
// input that is accepted in full, even where another source overrides it.
TEST_P(GoodSettings, GiveTheSettingsAndNoWarning) {
    const GoodCase& c = GetParam();
    StartOptions options = Read(c.arguments, c.fileText.empty() ? NoFile() : FileWith(c.fileText), c.variables);
    // A refusal ends the test at once, with the refusal's own line in the report, since the
    // settings mean nothing after one.
    ASSERT_EQ(options.action, StartOptions::Action::Play) << options.text;
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(options.warnings.empty()) << options.warnings.front();
    DesktopSettings expected;
    // Starting from the defaults and applying only the row's change means that a setting which
    // lands in the wrong field fails twice over: the right field is unchanged and the wrong one is
    // not.
    c.expected(expected);
    EXPECT_TRUE(options.settings == expected);
}

// The rows rank the sources: the command line beats the environment, which beats the file, which
// beats the defaults. Rows that end in an empty lambda often prove an override: "windowed = yes"
// in the file with --fullscreen must come back to the default. The tests are named by index
// because GoogleTest allows only letters, digits and underscores in a name, so a row put in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    EachOption, GoodSettings,
    ::testing::Values(
        GoodCase{"nothing", {}, "", {}, [](DesktopSettings&) {}},
        GoodCase{"--windowed", {"--windowed"}, "", {}, [](DesktopSettings& s) { s.windowed = true; }},
        GoodCase{
            "--fullscreen over the file's window", {"--fullscreen"}, "windowed = yes", {}, [](DesktopSettings&) {}},
        GoodCase{"--scale fit", {"--scale", "fit"}, "scale = stretch", {}, [](DesktopSettings&) {}},
        GoodCase{"--scale integer",
                 {"--scale", "integer"},
                 "",
                 {},
                 [](DesktopSettings& s) { s.scaling = Scaling::Integer; }},
        GoodCase{
            "--scale=stretch", {"--scale=stretch"}, "", {}, [](DesktopSettings& s) { s.scaling = Scaling::Stretch; }},
        GoodCase{"--filter nearest",
                 {"--filter", "nearest"},
                 "",
                 {},
                 [](DesktopSettings& s) { s.filtering = Filtering::Nearest; }},
        GoodCase{"--filter=linear over the file", {"--filter=linear"}, "filter = nearest", {}, [](DesktopSettings&) {}},
        GoodCase{"--display 2", {"--display", "2"}, "", {}, [](DesktopSettings& s) { s.display = 2; }},
        GoodCase{
            "--mute, and mute = no under it", {"--mute"}, "mute = no", {}, [](DesktopSettings& s) { s.muted = true; }},
        GoodCase{"--mouse-speed 1.5", {"--mouse-speed", "1.5"}, "", {}, [](DesktopSettings& s) { s.mouseSpeed = 1.5; }},
        GoodCase{"--mouse-speed=0.25", {"--mouse-speed=0.25"}, "", {}, [](DesktopSettings& s) { s.mouseSpeed = 0.25; }},
        GoodCase{"the slowest and fastest mouse",
                 {"--mouse-speed", "0.01"},
                 "mouse-speed = 100",
                 {},
                 [](DesktopSettings& s) { s.mouseSpeed = 0.01; }},
        GoodCase{"--music-volume 0 and --effects-volume=55",
                 {"--music-volume", "0", "--effects-volume=55"},
                 "",
                 {},
                 [](DesktopSettings& s) {
                     // Zero is a volume like any other and must not be taken for "not given". The
                     // default is 100, as the next row shows: --music-volume 100 over the file's
                     // 20 needs no change to musicVolume.
                     s.musicVolume = 0;
                     s.effectsVolume = 55;
                 }},
        GoodCase{"volumes from the file, the command line over one",
                 {"--music-volume", "100"},
                 "music-volume = 20\neffects-volume = 30",
                 {},
                 [](DesktopSettings& s) { s.effectsVolume = 30; }},
        GoodCase{"--playback-speed 4",
                 {"--playback", "a.orvrec", "--playback-speed", "4"},
                 "",
                 {},
                 [](DesktopSettings& s) {
                     // On the command line the speed is accepted only together with --playback, so
                     // both are given. The file's playback-speed has no such condition, as a later
                     // row with no playback shows.
                     s.playbackPath = "a.orvrec";
                     s.playbackSpeed = 4;
                 }},
        GoodCase{"playback-speed at both ends, the file's under the command line's",
                 {"--playback-speed=0.25", "--playback=a.orvrec"},
                 "playback-speed = 16",
                 {},
                 [](DesktopSettings& s) {
                     // The speed comes before --playback here, so the rule that they go together
                     // can't be judged until all the arguments have been read. Both ends of the
                     // range, 0.25 and 16, are accepted.
                     s.playbackPath = "a.orvrec";
                     s.playbackSpeed = 0.25;
                 }},
        GoodCase{"the file's playback-speed waits for a playback",
                 {},
                 "playback-speed = 2",
                 {},
                 [](DesktopSettings& s) { s.playbackSpeed = 2; }},
        GoodCase{"keys for the buttons from the file, by SDL's names in any case",
                 {},
                 "fire-key = Left Ctrl\n"
                 "napalm-key = left alt",
                 {},
                 [](DesktopSettings& s) {
                     // The names hold a space and are matched without regard to case, so "left
                     // alt" gives the same key as "Left Alt".
                     s.fireKey = SDLK_LCTRL;
                     s.napalmKey = SDLK_LALT;
                 }},
        GoodCase{"Space fires once the bomb has a key of its own",
                 {"--bomb-key", "B", "--fire-key=Space"},
                 "fire-key = F",
                 {},
                 [](DesktopSettings& s) {
                     // Space is the bomb's key by default, and --fire-key Space alone is refused
                     // for that reason. Moving the bomb to B frees it. The file's F for fire is
                     // overridden and leaves no trace.
                     s.fireKey = SDLK_SPACE;
                     s.bombKey = SDLK_b;
                 }},
        GoodCase{"the last of two opposite switches wins",
                 {"--windowed", "--fullscreen", "--display=3"},
                 "",
                 {},
                 [](DesktopSettings& s) { s.display = 3; }},
        GoodCase{"every key of the file, with comments, blanks and CRLF",
                 {},
                 "# my settings\r\n\r\n  windowed = yes\r\nscale=integer   # sharp\nfilter = nearest\n"
                 "display = 1\nmouse-speed = 2\n\t\n",
                 {},
                 [](DesktopSettings& s) {
                     // Each of the five settings differs from its default, so a line lost to a
                     // carriage return, to the spaces before a key or to a trailing comment would
                     // show. The line holding just a tab counts as blank.
                     s.windowed = true;
                     s.scaling = Scaling::Integer;
                     s.filtering = Filtering::Nearest;
                     s.display = 1;
                     s.mouseSpeed = 2;
                 }},
        GoodCase{"a file that begins with a byte-order mark",
                 {},
                 "\xEF\xBB\xBFwindowed = yes",
                 {},
                 [](DesktopSettings& s) { s.windowed = true; }},
        GoodCase{
            "fullscreen = no in the file", {}, "fullscreen = no", {}, [](DesktopSettings& s) { s.windowed = true; }},
        GoodCase{"the command line over the file, key by key",
                 {"--display", "0"},
                 "display = 4\nmouse-speed = 3",
                 {},
                 [](DesktopSettings& s) { s.mouseSpeed = 3; }},
        GoodCase{
            "ORVANE_WINDOWED=1", {}, "", {{"ORVANE_WINDOWED", "1"}}, [](DesktopSettings& s) { s.windowed = true; }},
        GoodCase{"ORVANE_WINDOWED=1 over the file",
                 {},
                 "windowed = no",
                 {{"ORVANE_WINDOWED", "1"}},
                 [](DesktopSettings& s) { s.windowed = true; }},
        GoodCase{"ORVANE_WINDOWED=0 over the file",
                 {},
                 "windowed = yes",
                 {{"ORVANE_WINDOWED", "0"}},
                 [](DesktopSettings&) {}},
        GoodCase{"ORVANE_WINDOWED=no over the file, in the file's words",
                 {},
                 "windowed = yes",
                 {{"ORVANE_WINDOWED", "no"}},
                 [](DesktopSettings&) {}},
        GoodCase{
            "ORVANE_WINDOWED=yes", {}, "", {{"ORVANE_WINDOWED", "yes"}}, [](DesktopSettings& s) { s.windowed = true; }},
        GoodCase{"an empty ORVANE_WINDOWED counts as unset",
                 {},
                 "windowed = yes",
                 {{"ORVANE_WINDOWED", ""}},
                 [](DesktopSettings& s) { s.windowed = true; }},
        GoodCase{"--fullscreen over ORVANE_WINDOWED",
                 {"--fullscreen"},
                 "",
                 {{"ORVANE_WINDOWED", "1"}},
                 [](DesktopSettings&) {}},
        GoodCase{"ORVANE_PRESENT=framebuffer",
                 {},
                 "",
                 {{"ORVANE_PRESENT", "framebuffer"}},
                 [](DesktopSettings& s) { s.presentPath = PresentPath::Framebuffer; }},
        GoodCase{"ORVANE_PRESENT=software",
                 {},
                 "",
                 {{"ORVANE_PRESENT", "software"}},
                 [](DesktopSettings& s) { s.presentPath = PresentPath::SdlSoftware; }},
        GoodCase{"ORVANE_REFRESH_HZ=144",
                 {},
                 "",
                 {{"ORVANE_REFRESH_HZ", "144"}},
                 [](DesktopSettings& s) { s.refreshHz = 144; }},
        GoodCase{"SDL_SOUNDFONTS with two fonts",
                 {},
                 "",
                 {{"SDL_SOUNDFONTS", "/a.sf2:/b.sf2"}},
                 [](DesktopSettings& s) { s.soundFonts = "/a.sf2:/b.sf2"; }},
        GoodCase{"the session's files",
                 {"--record", "r.orvrec", "--trace", "t.jsonl", "--force"},
                 "",
                 {},
                 [](DesktopSettings& s) {
                     // --force is accepted because there are files for it to apply to; alone it is
                     // refused, as SessionOptions checks.
                     s.recordPath = "r.orvrec";
                     s.tracePath = "t.jsonl";
                     s.force = true;
                 }}),
    [](const ::testing::TestParamInfo<GoodCase>& info) { return "Case" + std::to_string(info.index); });

// Arguments that must stop the start, with a part of the message that is expected for them.
struct RefusedCase {
    std::vector<std::string> arguments;
    std::string named;  // the error must name what was wrong
};

class RefusedCommandLine : public ::testing::TestWithParam<RefusedCase> {};

// Reads the arguments with no settings file and an empty environment, so the refusal can come only
// from the command line.
TEST_P(RefusedCommandLine, IsOneLineThatNamesTheFault) {
    const RefusedCase& c = GetParam();
    StartOptions options = Read(c.arguments);
    // A fault on the command line refuses the start, whereas one in the file or the environment
    // gives a warning and the game still plays.
    ASSERT_EQ(options.action, StartOptions::Action::Refuse);
    // The message must stay on one line whatever was typed, which matters for the row whose
    // argument itself contains a newline.
    EXPECT_EQ(options.text.find('\n'), std::string::npos) << options.text;
    EXPECT_NE(options.text.find(c.named), std::string::npos) << options.text;
}

// --help in front of --frobnicate=3 doesn't hide the unknown option: the whole command line is
// checked before help is shown. Numbers are tried from several sides: 99999999999 doesn't fit in
// 32 bits, "nan" is no usable speed, "1,5" and "50%" have characters left over, and 1e-320 is
// above zero yet far below the 0.01 limit. In the last row, 300 characters are cut to 80 and
// followed by three dots.
INSTANTIATE_TEST_SUITE_P(
    EachBadInput, RefusedCommandLine,
    ::testing::Values(
        RefusedCase{{"--bogus"}, "unknown option '--bogus'"},
        RefusedCase{{"--windowed", "--help", "--frobnicate=3"}, "--frobnicate"}, RefusedCase{{"-x"}, "'-x'"},
        RefusedCase{{"level2"}, "'level2'"}, RefusedCase{{"--scale", "huge"}, "fit, integer or stretch"},
        RefusedCase{{"--scale="}, "bad value '' for --scale"}, RefusedCase{{"--filter", "cubic"}, "linear or nearest"},
        RefusedCase{{"--display", "-1"}, "for --display"}, RefusedCase{{"--display", "one"}, "for --display"},
        RefusedCase{{"--display", "99999999999"}, "for --display"},
        RefusedCase{{"--mouse-speed", "0"}, "for --mouse-speed"},
        RefusedCase{{"--mouse-speed", "-1"}, "for --mouse-speed"},
        RefusedCase{{"--mouse-speed", "nan"}, "for --mouse-speed"},
        RefusedCase{{"--mouse-speed", "1,5"}, "for --mouse-speed"},
        RefusedCase{{"--mouse-speed", "1e9"}, "for --mouse-speed"},
        // Too slow for the ship to move at all.
        RefusedCase{{"--mouse-speed", "1e-320"}, "from 0.01 to 100"},
        RefusedCase{{"--mouse-speed", "0.0099"}, "from 0.01 to 100"}, RefusedCase{{"--mouse-speed"}, "needs a value"},
        RefusedCase{{"--music-volume", "101"}, "for --music-volume: expected a volume from 0"},
        RefusedCase{{"--music-volume", "-1"}, "for --music-volume"},
        RefusedCase{{"--effects-volume", "50%"}, "for --effects-volume"},
        RefusedCase{{"--effects-volume", "0.5"}, "for --effects-volume"},
        RefusedCase{{"--effects-volume"}, "needs a value"},
        RefusedCase{{"--playback-speed", "0.2"}, "for --playback-speed: expected a number from 0.25"},
        RefusedCase{{"--playback-speed", "17"}, "for --playback-speed"},
        RefusedCase{{"--playback-speed", "fast"}, "for --playback-speed"},
        RefusedCase{{"--windowed=yes"}, "takes no value"}, RefusedCase{{"--help=x"}, "option '--help' takes no value"},
        RefusedCase{{"--version=2"}, "option '--version' takes no value"},
        RefusedCase{{"--playback-speed", "2"}, "'--playback-speed' goes with --playback FILE"},
        RefusedCase{{"--fire-key", "Spcae"}, "for --fire-key: expected a key's name"},
        RefusedCase{{"--napalm-key="}, "for --napalm-key"},
        // The game's own keys and the desktop's.
        RefusedCase{{"--fire-key", "Escape"}, "Escape is already the game's or the desktop's"},
        RefusedCase{{"--bomb-key", "3"}, "for --bomb-key: 3 is already"},
        RefusedCase{{"--napalm-key", "m"}, "M is already"}, RefusedCase{{"--fire-key", "F11"}, "F11 is already"},
        RefusedCase{{"--fire-key", "Keypad +"}, "Keypad + is already"},
        RefusedCase{{"--fire-key", "Return"}, "Return is already"},
        // One key can't stand for two.
        RefusedCase{{"--fire-key", "Space"}, "fire-key and bomb-key are both 'Space'"},
        RefusedCase{{"--fire-key", "X", "--napalm-key=x"}, "fire-key and napalm-key are both 'X'"},
        // What was typed is quoted short and without control bytes, on one line.
        RefusedCase{{"--bo\ngus\x1b[2J"}, "'--bo\\x0Agus\\x1B[2J'"},
        RefusedCase{{std::string(300, 'x')}, "'" + std::string(80, 'x') + "...'"}));

// One bad piece of a settings file, together with where and why the warning must say it failed.
struct BadLineCase {
    std::string text;
    int line;           // the line the warning names
    const char* named;  // and why
};

class BadSettingsLine : public ::testing::TestWithParam<BadLineCase> {};

// The line is passed over with one warning; the lines around it still count.
TEST_P(BadSettingsLine, WarnsOnceAndKeepsTheDefault) {
    const BadLineCase& c = GetParam();
    // The good lines on both sides prove that reading goes on: display comes from before the bad
    // line and filter from after it.
    StartOptions options = Read({}, FileWith("display = 1\n" + c.text + "\nfilter = nearest\n"));
    ASSERT_EQ(options.action, StartOptions::Action::Play);
    ASSERT_EQ(options.warnings.size(), 1u);
    const std::string& warning = options.warnings[0];
    // A position of 0 means that the warning begins with the path, the line number and a colon, as
    // in "orvane.conf:2: " after the folder's name.
    EXPECT_EQ(warning.find(std::string(kPath) + ":" + std::to_string(c.line) + ": "), 0u) << warning;
    // The value of 5000 nines must not be echoed in full. The limit leaves room for the path, the
    // shortened value and the reason.
    EXPECT_LT(warning.size(), 300u) << warning;
    EXPECT_NE(warning.find(c.named), std::string::npos) << warning;
    DesktopSettings expected;
    expected.display = 1;
    expected.filtering = Filtering::Nearest;
    // Compares all the settings, so a bad value that was partly taken over would be seen as well.
    EXPECT_TRUE(options.settings == expected) << warning;
}

// Some words are valid elsewhere but not here: the file's keys have no leading dashes, so
// "--scale" is unknown, and "help" is an option but not a setting. Values follow the same rules as
// on the command line, which is why the Pause key and a volume of 200 are turned down. Control
// bytes in a key are written out as \x1B, so printing the warning can't send them to a terminal.
INSTANTIATE_TEST_SUITE_P(EachBadLine, BadSettingsLine,
                         ::testing::Values(BadLineCase{"scale integer", 2, "expected key = value"},
                                           BadLineCase{"= 3", 2, "expected key = value"},
                                           BadLineCase{"\n\nvolume = 11", 4, "unknown setting 'volume'"},
                                           BadLineCase{"--scale = integer", 2, "unknown setting '--scale'"},
                                           BadLineCase{"scale = big", 2, "bad value 'big' for scale"},
                                           BadLineCase{"windowed = maybe", 2, "expected yes or no"},
                                           BadLineCase{"windowed =", 2, "bad value '' for windowed"},
                                           BadLineCase{"mouse-speed = fast", 2, "for mouse-speed"},
                                           BadLineCase{"music-volume = 200", 2, "for music-volume"},
                                           BadLineCase{"bomb-key = Pause", 2, "Pause is already"},
                                           BadLineCase{"help = yes", 2, "unknown setting 'help'"},
                                           BadLineCase{"sca\x1b[31mle = fit", 2, "unknown setting 'sca\\x1B[31mle'"},
                                           BadLineCase{"display = " + std::string(5000, '9'), 2, "99..."}));

// Warnings are capped: the first twenty bad lines get one each, and a single last entry counts the
// rest.
TEST(SettingsFileRead, AFileOfNonsenseGetsTwentyWarningsAndACount) {
    std::string nonsense;
    while (nonsense.size() < 64 * 1024) nonsense += "zq\n";
    StartOptions options = Read({}, FileWith("display = 1\n" + nonsense + "display = 2\n"));
    ASSERT_EQ(options.action, StartOptions::Action::Play);
    ASSERT_EQ(options.warnings.size(), 21u);
    EXPECT_EQ(options.warnings[19].find(std::string(kPath) + ":21: "), 0u) << options.warnings[19];
    // Each line is the three bytes "zq\n". The loop stops at the first multiple of 3 that reaches
    // 65536, which is 65538, so there are 21846 lines and the last warning must count 21826.
    const size_t lines = nonsense.size() / 3;
    EXPECT_EQ(options.warnings[20],
              std::string(kPath) + ": " + std::to_string(lines - 20) + " more lines are passed over");
    // The good lines still count, however many bad ones come between.
    EXPECT_EQ(options.settings.display, 2);
}

// An unreadable file doesn't stop the start. It costs one warning with the path and the reason,
// and the command line still counts.
TEST(SettingsFileRead, AnUnreadableFileIsNamedAndTheDefaultsPlay) {
    SettingsFile file = NoFile();
    // The state and the reason are set by hand, so this covers only how they are reported.
    // FromDisk checks how they come about.
    file.state = SettingsFile::State::Unreadable;
    file.why = "it is not a regular file";
    StartOptions options = Read({"--display", "1"}, file);
    ASSERT_EQ(options.action, StartOptions::Action::Play);
    ASSERT_EQ(options.warnings.size(), 1u);
    EXPECT_EQ(options.warnings[0].find(kPath), 0u);
    EXPECT_NE(options.warnings[0].find("it is not a regular file"), std::string::npos);
    DesktopSettings expected;
    expected.display = 1;
    EXPECT_TRUE(options.settings == expected);
}

// A word the settings file would not take is a warning, and the file's own
// setting plays: not a window that nobody asked for.
TEST(EnvironmentRead, AnUnknownWordIsPassedOverWithAWarning) {
    // The text expected in each row begins with the variable's name, because there is no file and
    // line for the warning to point at.
    const struct {
        const char* variable;
        const char* value;
        const char* warning;
    } cases[] = {
        {"ORVANE_WINDOWED", "nein", "ORVANE_WINDOWED: bad value 'nein': expected yes or no"},
        {"ORVANE_PRESENT", "vulkan", "ORVANE_PRESENT: bad value 'vulkan': expected auto, opengl, software or"},
        {"ORVANE_REFRESH_HZ", "0", "ORVANE_REFRESH_HZ: bad value '0': expected a refresh rate in Hz"},
        {"ORVANE_REFRESH_HZ", "60Hz", "ORVANE_REFRESH_HZ: bad value '60Hz': expected a refresh rate in Hz"},
    };
    for (const auto& c : cases) {
        // "windowed = no" is also the default, so the one comparison with an untouched
        // DesktopSettings fits every row. A "nein" taken for yes would show as a window.
        StartOptions options = Read({}, FileWith("windowed = no"), {{c.variable, c.value}});
        ASSERT_EQ(options.action, StartOptions::Action::Play) << c.variable;
        ASSERT_EQ(options.warnings.size(), 1u) << c.variable;
        EXPECT_NE(options.warnings[0].find(c.warning), std::string::npos) << options.warnings[0];
        // The file's own setting plays, and the bad value sets nothing.
        EXPECT_TRUE(options.settings == DesktopSettings()) << c.variable << "=" << c.value;
    }
}

// Missing and Unreadable both leave the defaults in place; the difference is that only Unreadable
// gives a warning.
TEST(SettingsFileRead, AMissingFileIsNoWarning) {
    StartOptions options = Read({}, NoFile());
    EXPECT_TRUE(options.warnings.empty());
}

TEST(SettingsFileRead, FromDisk) {
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // folder.
    fs::path directory = fs::temp_directory_path() / ("orvane-options-" + std::to_string(getpid()));
    fs::create_directories(directory / "a-directory");
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before it is loaded below.
    std::ofstream(directory / "orvane.conf") << "scale = integer\n";

    SettingsFile read = sdl_host::LoadSettingsFile((directory / "orvane.conf").string());
    EXPECT_EQ(read.state, SettingsFile::State::Read);
    EXPECT_EQ(read.text, "scale = integer\n");

    // A missing folder counts the same as a missing file, so a player who has never had a settings
    // folder gets no warning.
    EXPECT_EQ(sdl_host::LoadSettingsFile((directory / "absent.conf").string()).state, SettingsFile::State::Missing);
    EXPECT_EQ(sdl_host::LoadSettingsFile((directory / "absent" / "orvane.conf").string()).state,
              SettingsFile::State::Missing);

    SettingsFile unreadable = sdl_host::LoadSettingsFile((directory / "a-directory").string());
    // A directory exists but can't be read as text, so it must be Unreadable. Taken for Missing,
    // it would be passed over in silence.
    EXPECT_EQ(unreadable.state, SettingsFile::State::Unreadable);
    EXPECT_EQ(unreadable.why, "it is a directory, not a regular file");

    // Far larger than any settings file: refused without being read.
    fs::resize_file(directory / "orvane.conf", 1 << 30);
    // 1 << 30 bytes is 1 GiB. The same file loaded well a moment ago, so the size alone makes the
    // difference.
    EXPECT_EQ(sdl_host::LoadSettingsFile((directory / "orvane.conf").string()).state, SettingsFile::State::Unreadable);
    // The checks above are all EXPECT, which carry on after a failure, so a failed one doesn't
    // keep the folder from being removed.
    fs::remove_all(directory);
}

// XDG_CONFIG_HOME is used only when it is an absolute path; otherwise the folder is .config under
// HOME.
TEST(SettingsFilePath, FollowsXdgThenHome) {
    struct Case {
        Variables variables;
        std::string path;
    };
    // An empty XDG_CONFIG_HOME counts as unset, like an absent one. With neither variable there is
    // no place for a file, and the result is an empty path, not one relative to the current
    // folder.
    const Case cases[] = {
        {{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}}, "/cfg/orvane/orvane.conf"},
        {{{"HOME", "/home/p"}}, "/home/p/.config/orvane/orvane.conf"},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.config/orvane/orvane.conf"},
        // The XDG rules have a relative value ignored.
        {{{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/p"}}, "/home/p/.config/orvane/orvane.conf"},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(sdl_host::SettingsFilePath(EnvironmentOf(c.variables)), c.path);
}

TEST(HelpAndVersion, PrintAndStop) {
    // The file's bad scale would give a warning in a normal start. Help must come out without it,
    // since the player asked for the text and no game follows.
    StartOptions help = Read({"--help"}, FileWith("scale = nonsense"));
    ASSERT_EQ(help.action, StartOptions::Action::ShowText);
    EXPECT_TRUE(help.warnings.empty());
    // Besides the options, the help must name the settings file's actual path and an environment
    // variable, so a player can find all three sources from it.
    for (const char* named : {"--windowed", "--fullscreen", "--scale fit|integer|stretch", "--filter linear|nearest",
                              "--display N", "--mouse-speed F", "--version", kPath, "ORVANE_WINDOWED"})
        EXPECT_NE(help.text.find(named), std::string::npos) << named << " not in\n" << help.text;

    // It fits a terminal of 80 columns.
    size_t start = 0;
    while (start < help.text.size()) {
        size_t end = help.text.find('\n', start);
        // This has to be an ASSERT. If no newline were found, end would be npos, end + 1 would
        // wrap round to 0, and the loop would start again from the top without end.
        ASSERT_NE(end, std::string::npos) << "the usage does not end its last line";
        // At most 79 characters, which leaves the last of the 80 columns free.
        EXPECT_LE(end - start, 79u) << help.text.substr(start, end - start);
        start = end + 1;
    }

    EXPECT_EQ(Read({"-h"}).action, StartOptions::Action::ShowText);

    StartOptions version = Read({"--version"});
    ASSERT_EQ(version.action, StartOptions::Action::ShowText);
    // The whole output is compared, including its newline: the name, then the version that Read
    // passes in.
    EXPECT_EQ(version.text, "orvane 7.3\n");

    // A settings file with no path, as when SettingsFilePath finds nowhere to put one. The help
    // then has to say why it can't name the file.
    SettingsFile homeless;
    // Called directly because Read falls back on NoFile, which has a path.
    StartOptions nowhere = sdl_host::ReadStartOptions({"--help"}, homeless, EnvironmentOf({}), "1");
    EXPECT_NE(nowhere.text.find("neither XDG_CONFIG_HOME nor HOME"), std::string::npos);
}

}  // namespace

namespace {

TEST(SessionOptions, NameTheirFilesForOneRunOnly) {
    // Values are accepted both as the next argument and after an equals sign, and options without
    // a value may stand between them.
    StartOptions options = Read({"--record", "a.orvrec", "--force", "--trace=t.jsonl", "--playback", "b.orvrec"});
    ASSERT_EQ(options.action, StartOptions::Action::Play) << options.text;
    EXPECT_EQ(options.settings.recordPath, "a.orvrec");
    EXPECT_TRUE(options.settings.force);
    EXPECT_EQ(options.settings.tracePath, "t.jsonl");
    EXPECT_EQ(options.settings.playbackPath, "b.orvrec");
    // Either output file is enough for --force; it needn't be the recording.
    EXPECT_TRUE(Read({"--trace", "t.jsonl", "--force"}).settings.force);

    // Playback alone doesn't justify --force, because it reads its file and writes none. A missing
    // value and an empty one are separate faults with separate messages: "--record" needs a value,
    // while "--record=" has one that is no file name.
    const struct {
        std::vector<std::string> arguments;
        const char* named;
    } refused[] = {
        {{"--force"}, "'--force' goes with --record FILE or --trace FILE"},
        {{"--force", "--playback", "b.orvrec"}, "'--force' goes with --record FILE or --trace FILE"},
        {{"--record"}, "needs a value"},
        {{"--record="}, "expected a file name"},
        {{"--playback", ""}, "expected a file name"},
        {{"--trace"}, "needs a value"},
    };
    for (const auto& c : refused) {
        StartOptions refusal = Read(c.arguments);
        EXPECT_EQ(refusal.action, StartOptions::Action::Refuse) << c.named;
        EXPECT_NE(refusal.text.find(c.named), std::string::npos) << refusal.text;
    }

    // --record a --record b records only b: the warning names the one that counts.
    StartOptions twice =
        Read({"--record", "a.orvrec", "--record=b.orvrec", "--windowed", "--windowed", "--display=1", "--display=3"});
    // Repeating an option is no reason to refuse the start. It is reported as a warning and the
    // last value counts.
    ASSERT_EQ(twice.action, StartOptions::Action::Play) << twice.text;
    EXPECT_EQ(twice.settings.recordPath, "b.orvrec");
    EXPECT_EQ(twice.settings.display, 3);
    // Comparing the whole list fixes the number, order and wording of the warnings. An option that
    // takes no value gets the shorter form, as there is no last value to name.
    EXPECT_EQ(twice.warnings,
              (std::vector<std::string>{"option '--record' is given more than once; the last, 'b.orvrec', is used",
                                        "option '--windowed' is given more than once",
                                        "option '--display' is given more than once; the last, '3', is used"}));

    // A file that recorded every game would replace its recording each time.
    StartOptions fromFile = Read({}, FileWith("record = every.orvrec\n"));
    // The key is known but not allowed in the file, so the message differs from the one for an
    // unknown setting and tells the player where it belongs.
    ASSERT_EQ(fromFile.warnings.size(), 1u);
    EXPECT_NE(fromFile.warnings[0].find("only be given on the command line"), std::string::npos);
    EXPECT_TRUE(fromFile.settings.recordPath.empty());
}

}  // namespace

namespace {

using sdl_host::ChangedSwitch;

// SettingsTextWith takes the file's text and the switches changed during play, and returns the new
// text. It edits the lines that set a changed switch and appends a line when there is none.
TEST(SettingsKeptFromPlay, ChangeOnlyTheirLines) {
    // A word is replaced by its partner in the same style: off becomes on, 1 becomes 0. If
    // windowed and fullscreen are both in the file, both are rewritten, so the later one can't
    // undo the change. A byte-order mark counts as one only at the very start; further down it is
    // part of an unknown key and stays. With two changes, the line that exists is edited where it
    // stands and the other is added at the end.
    const struct {
        const char* what;
        std::string before;
        std::vector<ChangedSwitch> changes;
        std::string after;
    } cases[] = {
        {"an empty file gets the line", "", {{"windowed", true}}, "windowed = yes\n"},
        {"a file without a last newline gets one first",
         "scale = integer",
         {{"mute", true}},
         "scale = integer\nmute = yes\n"},
        {"the line's own word, spaces and comment stay",
         "# mine\nwindowed=off   # for the laptop\r\nfilter = nearest\n",
         {{"windowed", true}},
         "# mine\nwindowed=on   # for the laptop\r\nfilter = nearest\n"},
        {"the opposite key takes the opposite word", "fullscreen = 1\n", {{"windowed", true}}, "fullscreen = 0\n"},
        {"every line of the setting agrees",
         "windowed = yes\nscale = fit\nfullscreen = no\n",
         {{"windowed", false}},
         "windowed = no\nscale = fit\nfullscreen = yes\n"},
        {"a commented line and an unknown key are left alone",
         "#windowed = yes\nwindowedness = yes\n\xEF\xBB\xBF = x\n",
         {{"windowed", false}},
         "#windowed = yes\nwindowedness = yes\n\xEF\xBB\xBF = x\nwindowed = no\n"},
        {"a byte-order mark before the first key",
         "\xEF\xBB\xBFmute = no\n",
         {{"mute", true}},
         "\xEF\xBB\xBFmute = yes\n"},
        {"a line without a value gets one", "mute =# later\n", {{"mute", true}}, "mute = yes # later\n"},
        {"a bad word becomes a good one", "mute = maybe\n", {{"mute", false}}, "mute = no\n"},
        {"two changes at once", "mute = yes\n", {{"windowed", true}, {"mute", false}}, "mute = no\nwindowed = yes\n"},
    };
    for (const auto& c : cases) {
        std::string after = sdl_host::SettingsTextWith(c.before, c.changes);
        EXPECT_EQ(after, c.after) << c.what;
        // What is written is read back as the player left it, without a warning.
        StartOptions read = Read({}, FileWith(after));
        // The choice has just two arms, so any key but "mute" is checked against windowed. That
        // holds while the table uses only these two keys; a third one needs an arm of its own.
        for (const ChangedSwitch& change : c.changes)
            EXPECT_EQ(change.key == "mute" ? read.settings.muted : read.settings.windowed, change.on) << c.what;
    }
}

// These tests run KeepChangedSwitches on real files, all of them under the fixture's dir_.
class SettingsKeptOnDisk : public TestFolderFixture {};

TEST_F(SettingsKeptOnDisk, AFirstFileAndItsFoldersAreMade) {
    // Neither "config" nor "orvane" exists yet, so two levels of folders have to be made for the
    // first file.
    std::string path = (dir_ / "config" / "orvane" / "orvane.conf").string();
    SettingsFile file = sdl_host::LoadSettingsFile(path);
    std::string error;
    ASSERT_TRUE(sdl_host::KeepChangedSwitches(file, {{"windowed", true}}, &error)) << error;
    EXPECT_EQ(sdl_host::LoadSettingsFile(path).text, "windowed = yes\n");
    // The new folder must be open to its owner alone, mode 0700. The mask keeps only the read,
    // write and execute bits, so special bits such as setgid don't disturb the comparison.
    EXPECT_EQ(fs::status(dir_ / "config").permissions() & fs::perms::all, fs::perms::owner_all);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "config" / "orvane"), fs::directory_iterator()), 1);
}

// Players may keep the real file elsewhere and link to it. The new text must go to the link's
// target, and the link must survive.
TEST_F(SettingsKeptOnDisk, ALinkedFileIsWrittenWhereItLiesWithItsPermissions) {
    fs::create_directories(dir_ / "dotfiles");
    fs::create_directories(dir_ / "orvane");
    std::ofstream(dir_ / "dotfiles" / "orvane.conf") << "scale = integer\nwindowed = no\n";
    // Mode 0600 is narrower than what a new file usually gets, so a file replaced without carrying
    // its permissions over would be noticed.
    fs::permissions(dir_ / "dotfiles" / "orvane.conf", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(dir_ / "dotfiles" / "orvane.conf", dir_ / "orvane" / "orvane.conf");
    std::string path = (dir_ / "orvane" / "orvane.conf").string();
    std::string error;
    ASSERT_TRUE(sdl_host::KeepChangedSwitches(sdl_host::LoadSettingsFile(path), {{"windowed", true}}, &error)) << error;
    // Renaming a new file onto this path would have replaced the link itself with a regular file.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(sdl_host::LoadSettingsFile(path).text, "scale = integer\nwindowed = yes\n");
    EXPECT_EQ(fs::status(dir_ / "dotfiles" / "orvane.conf").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Covers four places that can't take the change: a regular file where a folder is needed, a folder
// in the file's place, a file too large to read, and a link whose target doesn't exist.
TEST_F(SettingsKeptOnDisk, WhatCantBeWrittenIsNamedAndLeftAsItWas) {
    std::ofstream(dir_ / "a-file") << "x";
    fs::create_directories(dir_ / "a-folder.conf");
    std::ofstream(dir_ / "huge.conf") << "windowed = no\n";
    fs::resize_file(dir_ / "huge.conf", 1 << 30);
    const struct {
        std::string path;
        const char* named;
    } cases[] = {
        {(dir_ / "a-file" / "orvane" / "orvane.conf").string(), "the settings file's folder can't be made: "},
        {(dir_ / "a-folder.conf").string(), "could not be read at the start"},
        {(dir_ / "huge.conf").string(), "could not be read at the start"},
        {(dir_ / "dangling.conf").string(), "leads nowhere"},
    };
    // The target "gone" is deliberately never made. The link has to exist before the loop below
    // loads it.
    fs::create_symlink(dir_ / "gone", dir_ / "dangling.conf");
    for (const auto& c : cases) {
        std::string error;
        // A file that couldn't be read must not be written either: its text is unknown, so writing
        // the one switch would wipe out everything else in it.
        EXPECT_FALSE(sdl_host::KeepChangedSwitches(sdl_host::LoadSettingsFile(c.path), {{"mute", true}}, &error))
            << c.path;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        // The message must say where as well as why, so the player can find the file.
        EXPECT_NE(error.find(dir_.string()), std::string::npos) << error;
    }
    // The full size shows that the file was neither cut short nor replaced by a new one-line text.
    EXPECT_EQ(fs::file_size(dir_ / "huge.conf"), 1u << 30);
    // Writing through the dangling link would have created its target.
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

TEST_F(SettingsKeptOnDisk, NothingChangedWritesNothing) {
    std::string path = (dir_ / "orvane.conf").string();
    std::string error;
    // An empty list of changes is a success, not an error, and must not leave an empty settings
    // file behind.
    EXPECT_TRUE(sdl_host::KeepChangedSwitches(sdl_host::LoadSettingsFile(path), {}, &error));
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace

namespace {

// UserDirFromText looks in the text for a line that sets the given name and returns its folder, or
// an empty string if no line has a valid value.
TEST(UserDirs, NameTheFolderInEitherForm) {
    // A value must be in double quotes and start with either $HOME or a slash. $HOME has to be a
    // whole word, so "$HOMEWORK/x" is not a folder under home. A backslash lets a quote stand
    // inside the value. When the name is set twice the last line wins, and XDG_PICTURES_DIRS is a
    // different name although it begins the same.
    const struct {
        const char* text;
        const char* folder;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p/Bilder"},
        {"# a comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\n  XDG_PICTURES_DIR=\"/srv/pictures\"\r\n", "/srv/pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pictures\\\"\"", "/home/p/My \"Pictures\""},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/p/b"},
        {"XDG_PICTURES_DIR=\"$HOME\"", "/home/p"},
        // Neither of the two forms: passed over.
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"/x\" trailing\n", ""},
        {"XDG_PICTURES_DIR=\"/unterminated\n", ""},
        {"#XDG_PICTURES_DIR=\"/x\"\nXDG_PICTURES_DIRS=\"/y\"\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UserDirFromText(c.text, "XDG_PICTURES_DIR", "/home/p"), c.folder) << c.text;
    // Without a home folder $HOME can't be filled in. The result must be empty, since simply
    // dropping it would give "/x", a wrong folder at the root.
    EXPECT_EQ(UserDirFromText("XDG_PICTURES_DIR=\"$HOME/x\"", "XDG_PICTURES_DIR", ""), "");
}

}  // namespace
