// The web page's program: the game's entry point on the web host, its
// session (a recording, a playback, a trace) in the page's in-memory file
// system, and the final card when it returns. A start-up that fails calls
// exit(), which the page's exit hook turns into the same card.
#include <dirent.h>
#include <emscripten/emscripten.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "program_name.h"
#include "session.h"
#include "session_files.h"
#include "sound_log.h"
#include "web_page.h"

// What the page (recordings.js) asks of this game: record it, play a file
// back, write its trace; and where it hears of the outcome.
EM_JS(int, PageWantsRecording, (), { return orvanePage.recordings.wantsRecording() ? 1 : 0; });
EM_JS(int, PageWantsTrace, (), { return orvanePage.recordings.wantsTrace() ? 1 : 0; });
EM_JS(void, PageRefusePlayback, (const char* why), { orvanePage.recordings.refuse(UTF8ToString(why)); });
EM_JS(void, PageSessionOver, (int recorded, const char* problem),
      { orvanePage.recordings.sessionOver(recorded != 0, UTF8ToString(problem)); });

namespace {

// The page's file system is the program's own memory: nobody else writes there.
constexpr const char* kRecordingPath = "/recording.orvrec";
constexpr const char* kTracePath = "/trace.jsonl";
// The page leaves a recording to play here, under its own name.
constexpr const char* kPlaybackFolder = "/playback";

struct Session {
    std::unique_ptr<TapePlayer> player;
    SessionOutputs outputs;
    TakeSounds takeSounds;
};

void Report(const std::string& line) { web_page::ReportProblem(Reported(line).c_str()); }

// The reader names the file by its path in the page's file system; the
// visitor knows it by the name it was picked with.
std::string AsPicked(std::string line) {
    const std::string folder = std::string(kPlaybackFolder) + "/";
    if (line.compare(0, folder.size(), folder) == 0) line.erase(0, folder.size());
    return line;
}

// The recording the page left to be played, or empty.
std::string PendingPlayback() {
    DIR* folder = opendir(kPlaybackFolder);
    if (folder == nullptr) return "";
    std::string path;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_type == DT_REG) path = std::string(kPlaybackFolder) + "/" + entry->d_name;
    }
    closedir(folder);
    return path;
}

// A dropped or picked file is read with the desktop's reader and its checks;
// a damaged one is refused with its reason, and the game plays as ever.
bool OpenSession(Session* session, std::string* problem) {
    std::string why;
    std::string pending = PendingPlayback();
    if (!pending.empty()) {
        std::vector<std::string> notes;
        session->player = OpenPlayback(pending, true, problem, &notes);
        *problem = AsPicked(*problem);
        if (!session->player) return false;
        for (const std::string& line : notes) Report(AsPicked(line));
    }
    if (PageWantsTrace()) {
        session->outputs.trace = OutputFile::Open(kTracePath, Existing::Replace, &why);
        // The trace lists the sounds of each frame; the page's output does not write them down.
        auto log = std::make_shared<SoundLog>();
        host::WrapSoundOutput(
            [log](std::unique_ptr<host::SoundOutput> output) { return LogSounds(std::move(output), log); });
        session->takeSounds = [log](std::vector<std::string>* samples, std::vector<std::string>* songs) {
            log->Take(samples, songs);
        };
    }
    // A playback is not recorded again: its file is already the recording.
    if (!session->player && PageWantsRecording())
        session->outputs.recording = OutputFile::Open(kRecordingPath, Existing::Replace, &why);
    return true;
}

}  // namespace

int main() {
    web_host::Start();
    Session session;
    std::string problem;
    if (!OpenSession(&session, &problem)) PageRefusePlayback(problem.c_str());
    problem.clear();
    bool recording = static_cast<bool>(session.outputs.recording);
    SessionWatcher watcher(std::move(session.outputs), session.takeSounds, Report);
    seam::SetWatcher(&watcher);
    seam::SetSource(session.player.get());
    // Returning is enough: once the game has waited for the browser, main's
    // end no longer ends the runtime, and the page stays as the card leaves it.
    int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    seam::SetSource(nullptr);
    seam::SetWatcher(nullptr);
    // A write that failed was reported as it failed.
    if (!watcher.Finish(exitCode)) problem = "the recording or the trace could not be written whole";
    if (session.player && !session.player->Mismatch().empty()) problem = AsPicked(session.player->Mismatch());
    PageSessionOver(recording ? 1 : 0, problem.c_str());
    web_host::ShowGameOver(exitCode);
    return exitCode;
}
