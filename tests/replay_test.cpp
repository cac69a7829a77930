// orvane-replay, run as its own process the way a person or another tool runs it:
// each run starts from the game's fresh globals.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// Runs the replay tool through the shell as a separate process and judges it from outside: by its
// exit code, its merged output and the files it leaves. One fixture writes scripts into the test's
// folder, runs them and reads the trace back as lines; a second builds on it to record such a run
// and play the tape back. A trace holds an init line and then a line per frame, so entry n of the
// returned vector is frame n. Trace lines are picked apart by plain text search, not a JSON
// parser. The constant here is the time the clock has already advanced when frame 1 begins.
constexpr uint32_t kTitleMs = 10600;

// Holds a copy of the output, since each run overwrites the same output.txt. The exit code is -1
// when the process did not exit normally.
struct RunResult {
    int exitCode;
    std::string output;
};

// The raw text of a top-level field's value in one trace line.
std::string Field(const std::string& line, const std::string& name) {
    // The search is plain text and ignores nesting, so it also finds a key inside another object,
    // as the clock within the init line. It relies on exactly one space after the colon.
    std::string key = "\"" + name + "\": ";
    size_t start = line.find(key);
    if (start == std::string::npos) return "";
    start += key.size();
    // Depth counts brackets opened inside the value. For `"songs": [0], ...` the '[' raises it to
    // 1, the ']' brings it back to 0, and the comma after that ends the value as `[0]`.
    int depth = 0;
    size_t end = start;
    for (; end < line.size(); ++end) {
        char c = line[end];
        if (c == '[' || c == '{') ++depth;
        // A closing bracket met at depth 0 belongs to the enclosing object, which is how the last
        // field on a line ends. The decrement happens inside the test, so a bracket that closes
        // part of the value lowers the depth and the scan goes on.
        if ((c == ']' || c == '}') && depth-- == 0) break;
        if (c == ',' && depth == 0) break;
    }
    return line.substr(start, end - start);
}

// Returns 64 bits so that unsigned 32-bit values up to 4294967295 compare without a sign change.
long long Number(const std::string& line, const std::string& name) {
    std::string text = Field(line, name);
    // EXPECT only records the failure and names the field; std::stoll then throws on the empty
    // text, which ends the test.
    EXPECT_FALSE(text.empty()) << name << " missing in " << line;
    return std::stoll(text);
}

// The names of a line's top-level fields, in order.
std::vector<std::string> TopLevelKeys(const std::string& line) {
    std::vector<std::string> keys;
    // Depth is 1 inside the line's outermost braces, so keys of nested objects, at depth 2 or
    // more, are passed over.
    int depth = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '[' || c == '{') ++depth;
        if (c == ']' || c == '}') --depth;
        if (c == '"') {
            size_t close = line.find('"', i + 1);
            // A string counts as a key only when a colon follows it directly. The frame hash's
            // value is a string at depth 1 too, but is left out because no colon follows.
            if (depth == 1 && line.compare(close + 1, 1, ":") == 0) keys.push_back(line.substr(i + 1, close - i - 1));
            // Jumping to the closing quote keeps that quote from being taken for an opening one,
            // and keeps brackets inside a string out of the depth count.
            i = close;
        }
    }
    return keys;
}

// The format's frame hash: FNV-1a 64 over the RGB565 pixels' bytes, low byte first.
std::string FrameHashOf(const std::vector<uint16_t>& pixels) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint16_t pixel : pixels) {
        // A pixel of 0x1234 feeds in 0x34 and then 0x12. Each byte is XORed in before the
        // multiplication, which wraps modulo 2^64; swapping the two steps would give a different
        // hash family.
        for (unsigned byte : {pixel & 0xFFu, unsigned(pixel) >> 8}) {
            hash ^= byte;
            hash *= 0x100000001b3ull;
        }
    }
    // Two quotes, 16 hex digits and the terminating NUL take 19 of the 20 bytes. The quotes are
    // included because Field returns a string value with its quotes on, 18 characters in all.
    char text[20];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
    return text;
}

// Each script, trace, recording and captured output goes under dir_, which the base fixture
// supplies. Tests therefore name their files freely, but two runs within one test can meet each
// other's outputs.
class ReplayTest : public TestFolderFixture {
protected:
    fs::path WriteScript(const std::string& name, const std::string& text) {
        fs::path path = dir_ / name;
        // The stream is a temporary, closed and flushed at the end of this statement, so the whole
        // script is on disk before the tool is started.
        std::ofstream(path) << text;
        return path;
    }

    // Runs the tool in workingDirectory, or in the test's own when that is empty.
    RunResult Run(const std::string& arguments, const fs::path& workingDirectory = {}) {
        fs::path output = dir_ / "output.txt";
        // The arguments are pasted into a shell command as they are, so a caller must quote what
        // the shell would change: an empty value is written '' and a name with special characters
        // goes in single quotes. Redirecting stderr after stdout sends both into the one file.
        std::string command = std::string(ORVANE_REPLAY) + " " + arguments + " >" + output.string() + " 2>&1";
        if (!workingDirectory.empty()) command = "cd " + workingDirectory.string() + " && " + command;
        int status = std::system(command.c_str());
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        // std::system returns a wait status, not the exit code itself. Turning an abnormal end
        // into -1 keeps it from matching an expected 0 or 2.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
    }

    // Runs the script from the default clock and returns the trace's lines.
    std::vector<std::string> Trace(const fs::path& script, const std::string& more = "") {
        // The trace is named after the script, so tracing the same script twice in one test aims
        // at the same file and the second call needs --force.
        fs::path trace = dir_ / (script.stem().string() + ".jsonl");
        RunResult run = Run("--script " + script.string() + " --trace " + trace.string() + " " + more);
        // ASSERT cannot be used in a function that returns a value, so a failed run is only
        // recorded here and the lines come back as they are. Callers check the size with ASSERT
        // before they index.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<std::string> lines;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// Ten script lines make six frames: comments, indented comments and blank lines, with or without a
// carriage return, advance nothing. With the init line that gives seven trace lines.
TEST_F(ReplayTest, EveryKindOfLineDrivesItsFrame) {
    fs::path script = WriteScript("every.txt",
                                  "# comment\n"
                                  "\n"
                                  "   # indented comment\n"
                                  "16 0 0 - -\n"
                                  "20 5 -3 L -\n"
                                  "\t \r\n"
                                  "24 -5 3 R 1\n"
                                  "16 +2 0 LR 2,SPACE\n"
                                  "16 0 0 RL 0x07\n"
                                  "33 0 0 - -\r\n");
    std::vector<std::string> trace = Trace(script);
    const uint32_t ms[] = {16, 20, 24, 16, 16, 33};
    // Song numbers count from 0 while the keys count from 1, so key 1 gives [0] and key 2 gives
    // [1]. The last key is given as a hex code, and 0x07 gives [5].
    const char* songs[] = {"[]", "[]", "[0]", "[1]", "[5]", "[]"};
    ASSERT_EQ(trace.size(), 7u);
    EXPECT_EQ(TopLevelKeys(trace[0]), std::vector<std::string>{"init"});
    EXPECT_EQ(Number(trace[0], "clock"), 1000);

    // The vectors are compared element by element, so a field added, dropped or moved in the trace
    // format fails here.
    const std::vector<std::string> frameKeys = {
        "frame",       "clock",   "frameTime",  "score",     "enemyCount", "ship",     "enemies",
        "shots",       "napalm",  "items",      "shotsLive", "napalmLive", "itemKind", "itemLive",
        "itemElapsed", "hasBomb", "tripleShot", "rapidFire", "sounds",     "songs",    "frameHash"};
    // The title's time is added once and each frame then adds its own length: frame 1 stands at
    // 1000 + 10600 + 16 = 11616 and frame 2 at 11636.
    uint32_t clock = 1000 + kTitleMs;
    for (int frame = 1; frame <= 6; ++frame) {
        const std::string& line = trace[size_t(frame)];
        SCOPED_TRACE(line);
        clock += ms[frame - 1];
        EXPECT_EQ(TopLevelKeys(line), frameKeys);
        EXPECT_EQ(Number(line, "frame"), frame);
        EXPECT_EQ(Number(line, "clock"), clock);
        EXPECT_EQ(Number(line, "frameTime"), ms[frame - 1]);
        EXPECT_EQ(Field(line, "songs"), songs[frame - 1]);
        EXPECT_EQ(Field(line, "frameHash").size(), 18u);
    }
    // The ship follows the mouse motion of the frame's own line.
    EXPECT_EQ(Field(trace[2], "ship").substr(0, 10), "[405, 537,");
    // The ship starts at (400, 540). Frame 2 moves it by (5, -3) to (405, 537) and frame 3 by (-5,
    // 3) back to the start. The comma kept at the end of the prefix stops a longer number such as
    // 5400 from matching.
    EXPECT_EQ(Field(trace[3], "ship").substr(0, 10), "[400, 540,");
    EXPECT_EQ(Field(trace[4], "ship").substr(0, 10), "[402, 540,");
    // Frame 2 is the first with the left button down and frame 3 the first with the right one, so
    // each count shows one launch in the very frame of the press.
    EXPECT_EQ(Number(trace[2], "shotsLive"), 1);
    EXPECT_EQ(Number(trace[3], "napalmLive"), 1);
}

TEST_F(ReplayTest, EscapeInTheScriptEndsTheRunAtThatFrame) {
    fs::path script = WriteScript("escape.txt", "16 0 0 - -\n16 0 0 - ESC\n16 0 0 - -\n");
    std::vector<std::string> trace = Trace(script);
    // Only the init line and frame 1 are left: the frame holding ESC writes no trace line itself,
    // and the line after it is not played. Trace has already checked that such an end exits with
    // 0.
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(Number(trace[1], "frame"), 1);
}

// The bad line is placed third, after a comment and a valid frame, so the expected `:3:` also
// proves that comments count in the numbering. Several cases sit one past a limit: 4294967296 is
// 2^32, too large for ms, and 2147483648 is 2^31, too large for a signed motion.
TEST_F(ReplayTest, BadLinesAreRejectedWithTheirLineNumber) {
    const struct {
        const char* line;
        const char* complaint;
    } cases[] = {
        {"16 0 0 -", "expected 5 fields"},     {"16 0 0 - - -", "found 6"},
        {"-1 0 0 - -", "ms must be"},          {"1.5 0 0 - -", "ms must be"},
        {"4294967296 0 0 - -", "ms must be"},  {"16 x 0 - -", "dx must be"},
        {"16 0 2147483648 - -", "dy must be"}, {"16 0 0 LM -", "buttons must be"},
        {"16 0 0 LL -", "given twice"},        {"16 0 0 - ENTER", "unknown key 'ENTER'"},
        {"16 0 0 - 7", "unknown key '7'"},     {"16 0 0 - 0x100", "unknown key '0x100'"},
        {"16 0 0 - SPACE,", "empty key name"}, {"16 0 0 - - 5 # one field too many before the comment", "found 6"},
    };
    // This file must not appear for any case. Since a valid frame comes before the bad line, that
    // shows the whole script is checked before the trace is created.
    fs::path trace = dir_ / "never.jsonl";
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.line);
        fs::path script =
            WriteScript("bad.txt", std::string("# a valid start\n16 0 0 - -\n") + bad.line + "\n16 0 0 - -\n");
        RunResult run = Run("--script " + script.string() + " --trace " + trace.string());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(script.string() + ":3: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(bad.complaint), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(trace));
    }
}

TEST_F(ReplayTest, TheCommandLineIsReadAsItsUsageSays) {
    fs::path script = WriteScript("short.txt", "16 0 0 - -\n");
    // A valid start with a trailing blank, so a case can append the option under test. Cases
    // without it also show that --help and --version need no input, while --clock alone is
    // refused.
    const std::string run = "--script " + script.string() + " ";
    const struct {
        std::string arguments;
        int exitCode;
        std::string said;
    } cases[] = {
        {"--help", 0, "Usage: orvane-replay (--script FILE"},
        {"-h", 0, "  --shot-every N "},
        {run + "--help", 0, "  --version "},
        {"--version", 0, "orvane-replay 1"},
        {"--bogus", 2, "orvane-replay: unknown option '--bogus' (orvane-replay --help lists the options)"},
        {"script.txt", 2, "unexpected argument 'script.txt'"},
        {run + "--trace ''", 2, "bad value '' for --trace: expected a file name"},
        {run + "--record=", 2, "bad value '' for --record"},
        {"--script ''", 2, "bad value '' for --script"},
        {run + "--clock 4294967296", 2, "for --clock: expected a whole number from 0 to 4294967295"},
        {run + "--shot-every 0", 2, "for --shot-every: expected a whole number from 1"},
        {run + "--force=yes", 2, "'--force' takes no value"},
        {run + "--trace", 2, "'--trace' needs a value: FILE"},
        {"--clock 5", 2, "give one of --script FILE and --recording FILE"},
        {run + "--recording r", 2, "give one of --script FILE and --recording FILE"},
    };
    // Exactly one input has to be named: giving neither and giving both produce the same
    // complaint. The expected text is searched for anywhere in the output, so a case may hold just
    // the telling part of a message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        RunResult result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
    }
    // --record a --record b records only b: the first is named in a warning, not dropped in silence.
    fs::path first = dir_ / "first.orvrec";
    fs::path second = dir_ / "second.orvrec";
    // The two spellings, a separate value and one joined by '=', are mixed on purpose: they must
    // count as the same option.
    RunResult twice = Run(run + "--record " + first.string() + " --record=" + second.string());
    EXPECT_EQ(twice.exitCode, 0) << twice.output;
    EXPECT_NE(twice.output.find("orvane-replay: option '--record' is given more than once; the last, '" +
                                second.string() + "', is used"),
              std::string::npos)
        << twice.output;
    // The file named first must not even be created empty, so the last value has to be settled
    // before any output is opened.
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
}

// The game's and the host's own lines inside the tool name the tool, as its own lines do.
TEST_F(ReplayTest, EveryLineItSaysNamesTheTool) {
    fs::path script = WriteScript("short.txt", "16 0 0 - -\n");
    // A damaged sprite in the working directory, which is looked in first: the game names it.
    fs::create_directories(dir_ / "bitmaps");
    std::ofstream(dir_ / "bitmaps" / "shipstill.bmp") << "not a bitmap";
    RunResult run = Run("--script " + script.string(), dir_);
    // This has to be an ASSERT: were the output empty, the loop below would check no lines and
    // pass without proving anything.
    ASSERT_NE(run.output.find("bitmaps/shipstill.bmp"), std::string::npos) << run.output;
    std::istringstream lines(run.output);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // starts-with test.
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("orvane-replay: ", 0), 0u) << line;
}

TEST_F(ReplayTest, TrailingCommentsAreLeftOut) {
    // The README's own example lines.
    fs::path script = WriteScript("comments.txt",
                                  "# <ms> <dx> <dy> <buttons> <keys>\n"
                                  "16 0 0 - -\n"
                                  "16 8 0 L -      # slide right, firing\n"
                                  "16 0 0 R -      # napalm\n"
                                  "16 -8 0 L 2     # back left; key 2 starts song 2\n"
                                  "33 0 0 L 0x39   # a slower frame holding the space bar\n"
                                  "16 0 0 - -#no blank before the comment\n");
    std::vector<std::string> trace = Trace(script);
    ASSERT_EQ(trace.size(), 7u);
    // Only frames whose line carries a comment with something to upset are checked: the motion of
    // 8 takes the ship from 400 to 408, key 2 starts song 1 despite the semicolon and the digits
    // in its comment, and the slower frame keeps its 33 ms.
    EXPECT_EQ(Field(trace[2], "ship").substr(0, 10), "[408, 540,");
    EXPECT_EQ(Field(trace[4], "songs"), "[1]");
    EXPECT_EQ(Number(trace[5], "frameTime"), 33);
}

TEST_F(ReplayTest, ABadFieldIsQuotedShortWithItsNulBytesShown) {
    // The explicit length of 3 is needed because a plain literal would end at its NUL. The field
    // is 203 bytes long: x, NUL, y and 200 times z.
    std::string field = std::string("x\0y", 3) + std::string(200, 'z');
    fs::path script = WriteScript("nul.txt", "16 " + field + " 0 - -\n");
    RunResult run = Run("--script " + script.string());
    EXPECT_EQ(run.exitCode, 2);
    // The quote is cut after 80 bytes of the field, counted before escaping: x, NUL and y are 3 of
    // them, leaving 77 for z. The NUL shows as two characters without using up more of the 80.
    std::string quoted = "'x\\0y" + std::string(77, 'z') + "...'";
    EXPECT_NE(run.output.find("dx must be a signed 32-bit whole number, not " + quoted), std::string::npos)
        << run.output;
    // One z more than the quote may hold: the rest of the field must not turn up elsewhere in the
    // output either.
    EXPECT_EQ(run.output.find(std::string(78, 'z')), std::string::npos) << run.output;
}

TEST_F(ReplayTest, AScriptGetsTheFileChecksOfARecording) {
    fs::path fifo = dir_ / "fifo.txt";
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and no one
    // does here. A tool that opened it that way before looking at its type would hang this test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::path sparse = WriteScript("sparse.txt", "16 0 0 - -\n");
    // Growing the file to 2 GiB fills it with zero bytes after the first line. Its second line is
    // then one huge run without a newline, so reading must stop at the length limit and not
    // collect the line first.
    fs::resize_file(sparse, 2ull << 30);
    // The overlong part is all comment, which shows that the limit applies to the raw line, before
    // comments are dropped.
    fs::path longLine = WriteScript("long.txt", "16 0 0 - -\n16 0 0 - - #" + std::string(5000, '#') + "\n");
    fs::path strange = WriteScript("\x1b]0;x\a\x1b[2J.txt", "16 0 0 - -\nbad\n");
    const struct {
        std::string path;
        std::string complaint;
    } cases[] = {
        {dir_.string(), dir_.string() + ": it is a directory, not a regular file"},
        {fifo.string(), fifo.string() + ": it is a FIFO, not a regular file"},
        {"/dev/zero", "/dev/zero: it is a device, not a regular file"},
        {(dir_ / "absent.txt").string(), "absent.txt: the file can't be opened: No such file or directory"},
        {sparse.string(), sparse.string() + ":2: the line is longer than 4096 bytes"},
        {longLine.string(), longLine.string() + ":2: the line is longer than 4096 bytes"},
        // The name is shown with its control bytes escaped, never sent to the terminal.
        {"'" + strange.string() + "'", "\\x1B]0;x\\x07\\x1B[2J.txt:2: expected 5 fields"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RunResult run = Run("--script " + c.path);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(c.complaint), std::string::npos) << run.output;
        // The escape byte is looked for in the whole output of each case, so a name printed raw in
        // some second message would fail too.
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    }
}

TEST_F(ReplayTest, OutputsNeverFollowASymlinkInTheirPlace) {
    fs::path script = WriteScript("short.txt", "16 0 0 - -\n16 0 0 - -\n");
    fs::path victim = dir_ / "victim.txt";
    std::ofstream(victim) << "keep me\n";
    // Reads the file afresh at each call, since it is compared after both runs.
    auto victimText = [&] {
        std::ifstream in(victim);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };

    fs::path trace = dir_ / "trace.jsonl";
    // The link's target exists and has content, so writing through the link would show up as a
    // change to the victim.
    fs::create_symlink(victim, trace);
    RunResult run = Run("--script " + script.string() + " --trace " + trace.string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("symbolic link"), std::string::npos) << run.output;
    EXPECT_EQ(victimText(), "keep me\n");

    fs::path shots = dir_ / "shots";
    fs::create_directories(shots);
    // The link waits at the second of two frames, so that one screenshot can be written before the
    // run meets it.
    fs::create_symlink(victim, shots / "frame-000002.png");
    // Given --force, the run writes its other screenshots and meets the link at its own.
    run = Run("--script " + script.string() + " --shots " + shots.string() + " --force");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("symbolic link"), std::string::npos) << run.output;
    EXPECT_EQ(victimText(), "keep me\n");
    // Frame 1's picture shows that the run had started, so the link was met when frame 2 was
    // written and not in a check beforehand.
    EXPECT_TRUE(fs::exists(shots / "frame-000001.png"));
}

TEST_F(ReplayTest, ExtremeMotionAndFrameTimesWrapModulo2To32) {
    // From x = 400 a motion of 2^31 - 1 lands at 400 + 2^31 - 1 - 2^32.
    fs::path script = WriteScript("extreme.txt",
                                  "16 2147483647 0 - -\n"
                                  "16 0 -2147483648 - -\n"
                                  "16 0 -2147483648 - -\n"
                                  "4294967295 0 0 LR -\n"
                                  "4294967295 0 0 LR -\n");
    std::vector<std::string> trace = Trace(script);
    ASSERT_EQ(trace.size(), 6u);
    // 400 + 2147483647 - 4294967296 = -2147483249, which appears as the third number, while the
    // first number stands at 800.
    EXPECT_EQ(Field(trace[1], "ship").substr(0, 25), "[800, 540, -2147483249, 5");
    // 540 - 2147483648 = -2147483108. It fits in 32 bits without wrapping; the next frame's equal
    // motion is the one that wraps.
    EXPECT_EQ(Field(trace[2], "ship").substr(0, 18), "[800, -2147483108,");
    // Twice -2^31 is -2^32: back where it started.
    EXPECT_EQ(Field(trace[3], "ship").substr(0, 10), "[800, 540,");
    // The largest unsigned 32-bit value has to come out as itself; read as signed it would be -1.
    // The last two frames also fire with both buttons, so shots move by this frame time, and the
    // search below makes sure no number in the trace became NaN.
    EXPECT_EQ(Number(trace[5], "frameTime"), 4294967295ll);
    for (const std::string& line : trace) EXPECT_EQ(line.find("nan"), std::string::npos) << line;
}

TEST_F(ReplayTest, TwoRunsOfTheSameScriptGiveIdenticalTraces) {
    std::string firing;
    // Frames 3, 10, 17, 24, 31 and 38 are 1 ms longer, move the ship and press both buttons, so
    // the compared runs vary in timing and position and do not just repeat one frame.
    for (int frame = 0; frame < 40; ++frame) firing += frame % 7 == 3 ? "17 3 0 LR -\n" : "16 0 0 L -\n";
    fs::path script = WriteScript("firing.txt", firing);
    std::vector<std::string> first = Trace(script);
    // The second run writes over the first one's file, hence --force. The first trace is already
    // in memory, so the comparison is not of a file with itself.
    std::vector<std::string> second = Trace(script, "--force");
    ASSERT_EQ(first.size(), 41u);
    EXPECT_EQ(first, second);
    // The run is worth comparing: a saucer is shot down along the way.
    bool exploded = false;
    for (const std::string& line : first) exploded = exploded || Field(line, "sounds") == "[\"explode\"]";
    EXPECT_TRUE(exploded);
}

TEST_F(ReplayTest, ClockNearTheTopWrapsAndTheRunCompletes) {
    // The first frame ends 8 ms before the wrap, so the second one spans it.
    const uint32_t start = uint32_t(0x100000000ull - kTitleMs - 24);
    fs::path script = WriteScript("wrap.txt", "16 0 0 - -\n16 0 0 - -\n16 0 0 - -\n");
    std::vector<std::string> trace = Trace(script, "--clock " + std::to_string(start));
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(Number(trace[0], "clock"), start);
    const long long clocks[] = {4294967288ll, 8, 24};
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(trace[size_t(frame)]);
        EXPECT_EQ(Number(trace[size_t(frame)], "clock"), clocks[frame - 1]);
        EXPECT_EQ(Number(trace[size_t(frame)], "frameTime"), 16);
        // The elapsed time must go on as 16, 32, 48 across the wrap. Taken from a signed or wider
        // difference of the clocks, it would jump at frame 2.
        EXPECT_EQ(Number(trace[size_t(frame)], "itemElapsed"), 16 * frame);
    }
}

TEST_F(ReplayTest, ShotsArePngsOfTheFlippedFrames) {
    fs::path script = WriteScript("shots.txt", "16 0 0 - -\n16 0 0 L -\n16 9 0 - -\n16 9 0 - -\n");
    fs::path shots = dir_ / "shots";
    // Four frames with a picture every second one must leave frames 2 and 4 and nothing else in
    // the folder.
    std::vector<std::string> trace = Trace(script, "--shots " + shots.string() + " --shot-every 2");
    ASSERT_EQ(trace.size(), 5u);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(shots)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared and indexed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000002.png", "frame-000004.png"}));

    for (int frame : {2, 4}) {
        SCOPED_TRACE(frame);
        png_image image{};
        // libpng's simplified API wants the struct zeroed and its version set before the first
        // call.
        image.version = PNG_IMAGE_VERSION;
        std::string path = (shots / names[size_t(frame / 2 - 1)]).string();
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
        EXPECT_EQ(image.width, 800u);
        EXPECT_EQ(image.height, 600u);
        // After the header is read, format describes the file itself: plain 8-bit RGB without
        // alpha. It has to be checked before the next assignment, which turns the field into the
        // format asked for.
        EXPECT_EQ(image.format, png_uint_32(PNG_FORMAT_RGB));
        image.format = PNG_FORMAT_RGB;
        std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;

        std::vector<uint16_t> pixels(800 * 600);
        // The top 5, 6 and 5 bits of red, green and blue are packed back into RGB565; full red,
        // 255, becomes 31 << 11 = 0xF800. The hash then matches only if the picture kept each bit
        // of the frame that the trace hashed.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint16_t((rgb[i * 3] >> 3) << 11 | (rgb[i * 3 + 1] >> 2) << 5 | rgb[i * 3 + 2] >> 3);
        EXPECT_EQ(FrameHashOf(pixels), Field(trace[size_t(frame)], "frameHash"));

        // The ship is drawn where the trace puts it.
        std::istringstream ship(Field(trace[size_t(frame)], "ship").substr(1));
        int x = 0;
        int y = 0;
        char comma = 0;
        ship >> x >> comma >> y;
        int lit = 0;
        // Counts the pixels that are not black in a 40 by 40 box at the traced position. Both
        // frames keep the box inside the picture: x is 400 and then 418, and y is 540, so its last
        // row is 579.
        for (int row = y; row < y + 40; ++row)
            for (int column = x; column < x + 40; ++column) lit += pixels[size_t(row) * 800 + size_t(column)] != 0;
        EXPECT_GT(lit, 100);
    }
}

}  // namespace

// Recordings: what crossed the seam between the game and the machine, made
// here from scripted runs and played back headless.
class RecordingTest : public ReplayTest {
protected:
    // Binary mode keeps the bytes as they are, which the comparisons of size and content below
    // depend on.
    std::string ReadText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A run with moves, both buttons, Space and song keys, frames of varying
    // length, recorded; returns its trace.
    std::vector<std::string> RecordedRun(const fs::path& tape) {
        std::string lines;
        for (int frame = 0; frame < 400; ++frame) {
            // Both buttons are down on each ninth frame and the left one alone on the other
            // multiples of three. Space comes at frames 50, 147, 244 and 341 and key 3 at 7, 138
            // and 269, so the two never fall on the same frame.
            const char* buttons = frame % 9 == 0 ? "LR" : frame % 3 == 0 ? "L" : "-";
            const char* keys = frame % 97 == 50 ? "SPACE" : frame % 131 == 7 ? "3" : "-";
            lines += std::to_string(10 + frame % 13) + " " + std::to_string(frame % 17 - 8) + " " +
                     std::to_string(frame % 5 - 2) + " " + buttons + " " + keys + "\n";
        }
        fs::path script = WriteScript("played.txt", lines);
        // The unusual start value can be recognised in the tape. The tape must not exist yet, as
        // no --force is given.
        return Trace(script, "--record " + tape.string() + " --clock 123456");
    }

    // Returns the trace's lines and hands back the exit code and output through run. When the tool
    // refuses the tape and writes no trace, the result is an empty vector.
    std::vector<std::string> PlayedBack(const fs::path& tape, RunResult* run) {
        fs::path trace = dir_ / "played-back.jsonl";
        // Removing an earlier trace lets the tool run without --force, and means that a trace
        // found afterwards comes from this run.
        fs::remove(trace);
        *run = Run("--recording " + tape.string() + " --trace " + trace.string());
        std::vector<std::string> lines;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(RecordingTest, APlayedBackRecordingGivesTheSameTraceToTheLastField) {
    fs::path tape = dir_ / "game.tape";
    std::vector<std::string> live = RecordedRun(tape);
    ASSERT_EQ(live.size(), 401u);
    std::string text = ReadText(tape);
    // The inner search finds the first newline and the outer one the second, so the substring is
    // exactly the first two lines with their line ends.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1), "orvane-recording 1\ngame 1.0\n");
    EXPECT_EQ(text.substr(text.size() - 6), "end 0\n");
    EXPECT_NE(text.find("\nclock 123456\n"), std::string::npos);

    RunResult run;
    std::vector<std::string> played = PlayedBack(tape, &run);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Playback is given no --clock, so even the init line's clock of 123456 has to come from the
    // tape.
    EXPECT_EQ(played, live);
    // The run is worth comparing: something was shot and a song was changed.
    bool exploded = false, songChanged = false;
    for (const std::string& line : live) {
        exploded = exploded || Field(line, "sounds").find("explode") != std::string::npos;
        songChanged = songChanged || Field(line, "songs") == "[2]";
    }
    EXPECT_TRUE(exploded);
    EXPECT_TRUE(songChanged);
}

TEST_F(RecordingTest, ATruncatedRecordingPlaysUpToWhereItEnds) {
    fs::path tape = dir_ / "game.tape";
    std::vector<std::string> live = RecordedRun(tape);
    std::string text = ReadText(tape);
    // Cut in the middle of a line, just after one, and far into the run.
    for (size_t cut : {text.size() / 3 + 3, text.find('\n', text.size() / 2) + 1, text.size() - 9}) {
        SCOPED_TRACE(cut);
        fs::path cutTape = dir_ / "cut.tape";
        std::ofstream(cutTape, std::ios::binary) << text.substr(0, cut);
        RunResult run;
        std::vector<std::string> played = PlayedBack(cutTape, &run);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // The init line and at least one frame must be there, so that leaving out the last entry
        // below still leaves something to compare.
        ASSERT_GE(played.size(), 2u);
        ASSERT_LE(played.size(), live.size());
        // Every frame the recording holds whole is played as it was; the frame
        // it stops in may be cut short.
        std::vector<std::string> whole(played.begin(), played.end() - 1);
        EXPECT_EQ(whole, std::vector<std::string>(live.begin(), live.begin() + long(whole.size())));
        // Worked out from the byte before the cut, since where a third of the file falls depends
        // on its contents. The two warnings exclude each other: a broken last line reports one,
        // and whole lines without an end line report the other.
        bool midLine = text[cut - 1] != '\n';
        EXPECT_EQ(run.output.find("cut off") != std::string::npos, midLine) << run.output;
        EXPECT_EQ(run.output.find("stops without its end line") != std::string::npos, !midLine) << run.output;
    }
}

// Made by another version of the game, a recording still plays, after one
// line naming both versions; one of this version's own plays without a word.
TEST_F(RecordingTest, ARecordingOfAnotherVersionPlaysAfterALineNamingBoth) {
    fs::path tape = dir_ / "game.tape";
    std::vector<std::string> live = RecordedRun(tape);
    RunResult own;
    // Only the output matters here, so the returned trace is dropped.
    PlayedBack(tape, &own);
    EXPECT_EQ(own.output, "");

    std::string text = ReadText(tape);
    const std::string header = "orvane-recording 1\ngame 1.0\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    fs::path older = dir_ / "older.tape";
    // Only the version changes and the rest is copied byte for byte, so the trace must still equal
    // the live one.
    std::ofstream(older, std::ios::binary) << "orvane-recording 1\ngame 0.9-beta\n" << text.substr(header.size());
    RunResult run;
    std::vector<std::string> played = PlayedBack(older, &run);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(played, live);
    // Counting newlines proves that there is a single line, which the searches for the two
    // versions alone would not.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_NE(run.output.find("'0.9-beta'"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("version 1.0"), std::string::npos) << run.output;
}

TEST_F(RecordingTest, DamagedOrForeignRecordingsAreRefusedWithTheirLine) {
    const std::string header = "orvane-recording 1\ngame 1.0\n";
    const struct {
        std::string text;
        int line;
        const char* complaint;
    } cases[] = {
        {"", 1, "it is empty"},
        {"P6\n800 600\n", 1, "not an Orvane recording"},
        {std::string("\x89PNG\r\n\x1a\0\0", 9), 1, "not an Orvane recording"},
        {"orvane-recording 1", 2, "ends before it names its game version"},
        {"orvane-recording 2\ngame 1.0\n", 1, "format version 2 is unknown"},
        {"orvane-recording one\ngame 1.0\n", 1, "must be a whole number"},
        {"orvane-recording 1\nclock 5\n", 2, "names the game version"},
        {"orvane-recording 1\n", 2, "ends before it names its game version"},
        {header + "clock 5\nclock -1\n", 4, "the clock must be"},
        {header + "clock 4294967296\n", 3, "the clock must be"},
        {header + "clock 5\nkeys ENTER\n", 4, "unknown key 'ENTER'"},
        {header + "clock 5\nkeys -\nmouse 1 x -\n", 5, "dy must be"},
        {header + "clock 5\nkeys -\nmouse 1 2 Q\n", 5, "buttons must be"},
        {header + "clock 5\nmouse 0 0 -\n", 4, "comes right after a keys line"},
        {header + "clock 5\nkeys -\nclock 6\n", 5, "followed by its mouse line"},
        {header + "clock 5\nlost\nclock 6\n", 5, "nothing but the end"},
        {header + "clock 5\nend 0\nclock 6\n", 5, "nothing may follow the end"},
        {header + "clock 5\nend zero\n", 4, "an end line is"},
        {header + "pause 5\n", 3, "unknown line 'pause'"},
        {header + std::string("clock 5\0\n", 9), 3, "not '5\\0'"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.complaint);
        fs::path tape = dir_ / "bad.tape";
        std::ofstream(tape, std::ios::binary) << bad.text;
        RunResult run;
        PlayedBack(tape, &run);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(tape.string() + ":" + std::to_string(bad.line) + ": "), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find(bad.complaint), std::string::npos) << run.output;
        // A malformed tape is refused before any output is created, even when valid lines come
        // before the bad one.
        EXPECT_FALSE(fs::exists(dir_ / "played-back.jsonl"));
    }
}

TEST_F(RecordingTest, ARecordingOfAnotherGameIsCaughtWhereItParts) {
    // Well formed, but this game reads the clock where the recording has keys.
    fs::path tape = dir_ / "other.tape";
    std::ofstream(tape) << "orvane-recording 1\ngame 1.0\nclock 1000\nkeys -\nmouse 0 0 -\nend 0\n";
    RunResult run;
    PlayedBack(tape, &run);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find(tape.string() + ":4: the game read the clock here"), std::string::npos) << run.output;
}

TEST_F(RecordingTest, RecordingNeverOverwritesAFile) {
    fs::path script = WriteScript("short.txt", "16 0 0 - -\n");
    fs::path tape = dir_ / "kept.tape";
    std::ofstream(tape) << "precious\n";
    fs::path link = dir_ / "link.tape";
    // The link points at a file that does not exist. A check that follows links would find nothing
    // there and go on to create the target, so the link itself has to count as existing.
    fs::create_symlink(dir_ / "elsewhere.tape", link);
    for (const fs::path& target : {tape, link}) {
        SCOPED_TRACE(target);
        RunResult run = Run("--script " + script.string() + " --record " + target.string());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find("already exists"), std::string::npos) << run.output;
    }
    EXPECT_EQ(ReadText(tape), "precious\n");
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere.tape"));
}

TEST_F(RecordingTest, OutputsThatFillUpStopAtTheirLastWholeLineWhileTheRunGoesOn) {
    // The shell's file size limit, 8 KB, cuts a write short and fails the next
    // one as a full disk does; SIGXFSZ ignored, the writes fail instead of killing.
    fs::path tape = dir_ / "cut.tape";
    fs::path trace = dir_ / "cut.jsonl";
    std::string lines;
    for (int frame = 0; frame < 600; ++frame) lines += frame % 3 == 0 ? "16 3 -1 L 2\n" : "17 -2 1 - -\n";
    fs::path script = WriteScript("long.txt", lines);
    // An unlimited run first, as the reference. Its trace is renamed and its other outputs
    // removed, so the limited run can use the same names without --force.
    RunResult run = Run("--script " + script.string() + " --trace " + trace.string() + " --record " + tape.string() +
                        " --shots " + (dir_ / "shots").string() + " --shot-every 600");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    fs::path fullTrace = dir_ / "full.jsonl";
    fs::rename(trace, fullTrace);
    fs::remove(tape);
    fs::remove_all(dir_ / "shots");
    // Built by hand because the limit has to be set in the shell that then becomes the tool: both
    // the limit and the ignored signal survive exec. bash counts this limit in units of 1024
    // bytes, so 8 means the 8192 checked below.
    std::string command = "bash -c \"trap '' XFSZ; ulimit -f 8; exec " + std::string(ORVANE_REPLAY) + " --script " +
                          script.string() + " --trace " + trace.string() + " --record " + tape.string() + " --shots " +
                          (dir_ / "shots").string() + " --shot-every 600\" >" + (dir_ / "output.txt").string() +
                          " 2>&1";
    int status = std::system(command.c_str());
    std::string output = ReadText(dir_ / "output.txt");
    // The run went to its end, its last frame's screenshot written, and says its outputs were cut short.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 255) << output;
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "frame-000600.png")) << output;
    for (const fs::path& path : {trace, tape}) {
        SCOPED_TRACE(path);
        EXPECT_NE(output.find(path.string() + " could not be written (File too large): it keeps its whole lines"),
                  std::string::npos)
            << output;
        std::string text = ReadText(path);
        ASSERT_FALSE(text.empty());
        EXPECT_LE(text.size(), 8192u);
        // Ending in a newline shows that the part of a line that still fitted under the limit was
        // taken off again.
        EXPECT_EQ(text.back(), '\n');
    }
    std::string cutTrace = ReadText(trace);
    // Comparing from position 0 over the cut trace's length asks whether it is an exact beginning
    // of the full one.
    EXPECT_EQ(ReadText(fullTrace).compare(0, cutTrace.size(), cutTrace), 0);

    // The recording reads as cut off and plays the frames it holds as they were played.
    RunResult replayed;
    std::vector<std::string> played = PlayedBack(tape, &replayed);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("stops without its end line"), std::string::npos) << replayed.output;
    std::vector<std::string> full;
    std::ifstream in(fullTrace);
    for (std::string line; std::getline(in, line);) full.push_back(line);
    ASSERT_GT(played.size(), 10u);
    // Fewer lines than the full trace proves that the limit did cut the tape, while more than 10
    // shows that a useful part survived.
    ASSERT_LT(played.size(), full.size());
    // The frame in which the tape stops may be incomplete, so the last line is left out of the
    // comparison.
    std::vector<std::string> whole(played.begin(), played.end() - 1);
    EXPECT_EQ(whole, std::vector<std::string>(full.begin(), full.begin() + long(whole.size())));
}

TEST_F(RecordingTest, ARefusedOutputLeavesTheInputsAndEveryOtherFileAsTheyWere) {
    fs::path tape = dir_ / "game.tape";
    // Only the tape is needed, so the trace is ignored. Its bytes are kept to compare after each
    // case.
    RecordedRun(tape);
    std::string recorded = ReadText(tape);
    fs::path oldTrace = dir_ / "old.jsonl";
    std::ofstream(oldTrace) << "kept\n";
    fs::path script = WriteScript("short.txt", "16 0 0 - -\n");
    // --force allows an existing file to be replaced, but not an output that is also the input. In
    // the second case both outputs exist already and the trace is the one named; in the third only
    // the tape does.
    const struct {
        std::string arguments;
        std::string complaint;
    } cases[] = {
        {"--recording " + tape.string() + " --trace " + tape.string() + " --force",
         "--trace and --recording name the same file"},
        {"--script " + script.string() + " --trace " + oldTrace.string() + " --record " + tape.string(),
         "old.jsonl already exists; give --force"},
        {"--script " + script.string() + " --trace " + (dir_ / "new.jsonl").string() + " --record " + tape.string(),
         "game.tape already exists; give --force"},
        {"--script " + script.string() + " --record " + script.string() + " --force",
         "--record and --script name the same file"},
        {"--script " + script.string() + " --force", "--force goes with"},
        // An empty name would be no trace at all, silently.
        {"--script " + script.string() + " --trace ''", "bad value '' for --trace: expected a file name"},
        // A file of the kernel's looks regular and keeps nothing.
        {"--script " + script.string() + " --trace /proc/self/comm --force", "is in /proc or /sys"},
        {"--script " + script.string() + " --record /sys/kernel/orvane.tape", "is in /proc or /sys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        RunResult run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(c.complaint), std::string::npos) << run.output;
        // Checked after each case, not once at the end, so a change is pinned to the arguments
        // that caused it.
        EXPECT_EQ(ReadText(tape), recorded);
        EXPECT_EQ(ReadText(oldTrace), "kept\n");
        EXPECT_EQ(ReadText(script), "16 0 0 - -\n");
        // In the third case the trace itself could be created but the tape is refused. No new
        // trace may be left behind, so both outputs have to be accepted before either is made.
        EXPECT_FALSE(fs::exists(dir_ / "new.jsonl"));
    }
}
