// The session's outputs: a file that fails mid-game keeps its whole lines and
// is written no more, and a start that refuses any output has touched none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "output_file.h"
#include "session_files.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps each byte as it was written. A file that can't be opened also gives an empty
// string, so whether a file exists is asked separately with fs::exists.
std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class OutputsTest : public TestFolderFixture {
protected:

    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. A stream makes no folders; one named inside the file name must exist
    // already.
    std::string Made(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    // Gives the path only and creates nothing, so it also serves for files that must stay absent.
    std::string At(const std::string& name) const { return (dir_ / name).string(); }
};

// The kernel cuts a write short at the file size limit and fails the next one,
// as a filling disk does; the limit is the process's own, so no disk is filled.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, since SIGXFSZ ends the process by
    // default; ignored, it lets the write fail with an error instead. Only the soft limit changes,
    // because a lowered hard limit could not be raised again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldAction_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in the reverse order: the limit goes back first, so the small limit and the deadly
    // default action are never in force together.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldAction_);
    }

private:
    rlimit saved_{};
    sighandler_t oldAction_;
};

TEST_F(OutputsTest, AFileThatFillsKeepsItsWholeLinesAndIsWrittenNoMore) {
    std::string why;
    OutputFile file = OutputFile::Open(At("trace.jsonl"), Existing::Refuse, &why);
    ASSERT_TRUE(file) << why;
    const std::string line = std::string(63, 'x') + "\n";
    // The bound of 100 in the loop below ends it even if the limit has no effect; the count would
    // then be 100 and the check would fail.
    int written = 0;
    {
        // 1000 bytes: the sixteenth line is cut at byte 40 of its 64.
        FileSizeLimit limit(1000);
        while (written < 100 && file.Write(line)) ++written;
    }
    EXPECT_EQ(written, 15);
    EXPECT_TRUE(file.Stopped());
    EXPECT_NE(file.Failure().find("too large"), std::string::npos) << file.Failure();
    // Room again, but a file that stopped never takes a line after the gap.
    EXPECT_FALSE(file.Write(line));
    // Close reports the earlier failure, so a caller that looks only at the end still learns that
    // the file is incomplete.
    EXPECT_FALSE(file.Close());
    std::string text = TextOf(dir_ / "trace.jsonl");
    // Fifteen lines of 64 bytes are 960. The limit left room for 40 bytes of the next line, so a
    // size of 960 shows that the cut piece was taken off again.
    EXPECT_EQ(text.size(), 15u * line.size());
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(OutputsTest, TheFullDeviceFailsTheFirstLineAndTheNullDeviceTakesAll) {
    std::string why;
    OutputFile full = OutputFile::Open("/dev/full", Existing::Replace, &why);
    ASSERT_TRUE(full) << why;
    // The device accepts an open but no data, so a failure on the first line shows that Write
    // doesn't hold the text back until Close.
    EXPECT_FALSE(full.Write("clock 1000\n"));
    EXPECT_NE(full.Failure().find("No space left"), std::string::npos) << full.Failure();
    EXPECT_FALSE(full.Write("clock 1016\n"));

    OutputFile null = OutputFile::Open("/dev/null", Existing::Replace, &why);
    ASSERT_TRUE(null) << why;
    EXPECT_TRUE(null.Write("clock 1000\n"));
    EXPECT_TRUE(null.Close());
}

// All the cases share one folder, and some give several paths of which only one is bad. A good
// path must not be created or emptied before the bad one is found, so the checks have to come
// before any opening.
TEST_F(OutputsTest, ARefusedStartOpensNoOutputAndChangesNoFile) {
    const std::string played = Made("bug.orvrec", "orvane-recording 1\ngame 1.0\nend 0\n");
    const std::string oldTrace = Made("bug.jsonl", "{\"init\": {}}\n");
    const std::string script = Made("script.txt", "16 0 0 - -\n");
    // Opening a FIFO for writing waits until someone reads it, and nobody does here, so a plain
    // open would hang the test.
    ASSERT_EQ(mkfifo(At("pipe").c_str(), 0600), 0);
    fs::create_symlink(oldTrace, At("link.jsonl"));
    fs::create_directories(dir_ / "shots");
    // A hard link is the script itself under a screenshot's name. The two paths differ in every
    // way, so only the identity of the file gives it away.
    fs::create_hard_link(script, dir_ / "shots" / "frame-000001.png");
    fs::create_directories(dir_ / "old-shots");
    Made("old-shots/frame-000004.png", "png");

    // The option travels with its path because the complaint names both sides, as in "--trace and
    // --playback name the same file".
    auto withInput = [](const std::string& option, const std::string& path) {
        SessionFiles files;
        files.inputs.push_back({option, path});
        return files;
    };
    struct Case {
        const char* name;
        SessionFiles files;
        std::string complaint;
    };
    std::vector<Case> cases;
    // The README's bug-report command, run a second time.
    SessionFiles rerun;
    // Both outputs exist already, and the complaint expected is the one about the trace.
    rerun.recording = played;
    rerun.trace = oldTrace;
    cases.push_back({"a second bug report", rerun, "bug.jsonl already exists; give --force to write over it"});
    SessionFiles newTraceOldRecording;
    newTraceOldRecording.trace = At("new.jsonl");
    newTraceOldRecording.recording = played;
    cases.push_back({"a new trace beside an old recording", newTraceOldRecording, "bug.orvrec already exists"});
    SessionFiles overPlayback = withInput("--playback", played);
    overPlayback.trace = played;
    // With force set, an existing file is no longer a reason to refuse, so the refusal can rest
    // only on the two names meaning one file.
    overPlayback.force = true;
    cases.push_back({"a trace over the recording played back", overPlayback,
                     "--trace and --playback name the same file, " + played});
    SessionFiles overScript = withInput("--script", script);
    overScript.recording = (dir_ / "." / "script.txt").string();
    overScript.force = true;
    cases.push_back(
        {"a recording over the script, spelt otherwise", overScript, "--record and --script name the same file"});
    SessionFiles oneFileTwice;
    // Neither path exists yet, so there is no file to compare; the two spellings must be matched
    // as paths.
    oneFileTwice.trace = At("both");
    oneFileTwice.recording = (dir_ / "." / "both").string();
    oneFileTwice.force = true;
    cases.push_back({"both outputs in one new file", oneFileTwice, "--record and --trace name the same file"});
    SessionFiles toFifo;
    toFifo.recording = At("new.orvrec");
    toFifo.trace = At("pipe");
    cases.push_back({"a trace into a FIFO", toFifo, "is a FIFO, whose reader could stop the game by not reading"});
    SessionFiles throughLink;
    throughLink.trace = At("link.jsonl");
    throughLink.force = true;
    cases.push_back({"a trace through a link", throughLink, "is never written through"});
    SessionFiles toDevice;
    toDevice.trace = "/dev/tty";
    cases.push_back({"a trace to a terminal", toDevice, "is a device; only a regular file or /dev/null"});
    SessionFiles nowhere;
    nowhere.trace = At("missing/trace.jsonl");
    cases.push_back({"a trace in a missing folder", nowhere, "its folder"});
    SessionFiles shotOverScript = withInput("--script", script);
    shotOverScript.screenshots = At("shots");
    shotOverScript.force = true;
    cases.push_back({"a screenshot over the script", shotOverScript, "would write a screenshot over " + script});
    SessionFiles traceAsShot;
    // No such picture exists yet, but a later screenshot could take that name, so the name alone
    // is enough to refuse.
    traceAsShot.trace = At("old-shots/frame-000002.png");
    traceAsShot.screenshots = At("old-shots");
    traceAsShot.force = true;
    cases.push_back({"a trace under a screenshot's name", traceAsShot, "--shots and --trace name the same file"});
    SessionFiles oldShots;
    oldShots.screenshots = At("old-shots");
    cases.push_back({"screenshots of a run before", oldShots, "already holds screenshots; give --force"});

    // Every file is checked after every case, so damage shows up under the name of the case that
    // did it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOutputs outputs;
        std::string why;
        EXPECT_FALSE(OpenSessionOutputs(c.files, &outputs, &why));
        EXPECT_NE(why.find(c.complaint), std::string::npos) << why;
        EXPECT_FALSE(outputs.trace);
        EXPECT_FALSE(outputs.recording);
        EXPECT_EQ(TextOf(played), "orvane-recording 1\ngame 1.0\nend 0\n");
        EXPECT_EQ(TextOf(oldTrace), "{\"init\": {}}\n");
        EXPECT_EQ(TextOf(script), "16 0 0 - -\n");
        EXPECT_FALSE(fs::exists(At("new.jsonl")));
        EXPECT_FALSE(fs::exists(At("new.orvrec")));
        EXPECT_FALSE(fs::exists(At("both")));
        EXPECT_FALSE(fs::exists(At("old-shots/frame-000002.png")));
    }
}

TEST_F(OutputsTest, ForceReplacesRegularFilesAndSinksNeedNoForce) {
    const std::string oldTrace = Made("t.jsonl", "old\n");
    SessionFiles files;
    files.trace = oldTrace;
    files.recording = At("r.orvrec");
    files.force = true;
    SessionOutputs outputs;
    std::string why;
    ASSERT_TRUE(OpenSessionOutputs(files, &outputs, &why)) << why;
    // The old text is gone as soon as the outputs are open, before any line is written.
    EXPECT_EQ(TextOf(oldTrace), "");
    EXPECT_TRUE(fs::exists(At("r.orvrec")));

    // The null device is no file to lose: any output may go there, all of them at once.
    SessionFiles sinks;
    // Force stays off and both outputs share a path, which would be two reasons to refuse a
    // regular file.
    sinks.inputs.push_back({"--playback", oldTrace});
    sinks.trace = "/dev/null";
    sinks.recording = "/dev/null";
    SessionOutputs sunk;
    ASSERT_TRUE(OpenSessionOutputs(sinks, &sunk, &why)) << why;
    EXPECT_TRUE(sunk.trace.Write("line\n"));
    EXPECT_TRUE(sunk.recording.Write("line\n"));
}

}  // namespace
