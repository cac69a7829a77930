// A game session seen at the seam: the trace of every completed frame, the
// recording of every reading, and the playback of a recording in the
// machine's place. The desktop program and orvane-replay both run theirs here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output_file.h"
#include "seam.h"
#include "session_files.h"
#include "tape.h"

// The files of the samples played and the songs started since the last call.
using TakeSounds = std::function<void(std::vector<std::string>* samples, std::vector<std::string>* songs)>;

// Says one line on stderr, with the program's name in front.
using ReportLine = std::function<void(const std::string& line)>;

class SessionWatcher : public seam::Watcher {
public:
    // Either output may be closed, when none was asked for. The first write
    // an output fails is reported at once, and the game plays on without it.
    SessionWatcher(SessionOutputs outputs, TakeSounds takeSounds, ReportLine report);

    // After the game has ended: the last frame's trace line when no quit took
    // it, the recording's end line. True when every output was written whole;
    // each one that was not has been reported.
    bool Finish(int exitCode);

    void Clock(uint32_t milliseconds) override;
    void Keyboard(const uint8_t keys[256]) override;
    void Mouse(const seam::MouseState& mouse) override;
    void DevicesLost() override;
    void Flip(const uint16_t* pixels, int width, int height) override;
    void Quit() override;

private:
    void WritePendingLine();
    // Reports each output that has stopped since the last look.
    void ReportStops();

    SessionOutputs outputs_;
    std::unique_ptr<TapeWriter> tape_;
    TakeSounds takeSounds_;
    ReportLine report_;
    bool traceReported_ = false;
    bool recordingReported_ = false;
    bool seedSeen_ = false;
    uint32_t seed_ = 0;
    bool initWritten_ = false;
    int frames_ = 0;
    bool linePending_ = false;
    uint64_t frameHash_ = 0;
    std::vector<std::string> samples_;
    std::vector<std::string> songs_;
};

// Answers the game's readings from a recording. Past its end the clock stands
// still, the mouse rests and Escape is held, so the game ends as a player
// ends it. Paced, it keeps to the recorded speed on the host's clock, and the
// player's own Escape ends the playback early.
class TapePlayer;

// A recording checked through to its end, then opened from its start for a
// player: null with "FILE:LINE: what is wrong" when it is damaged anywhere, so
// that a bad file is refused before the game starts. *notes gets a line each
// for how it ends without its end line (TapeReader::Note) and for the other
// game version that made it (TapeVersionNote).
std::unique_ptr<TapePlayer> OpenPlayback(const std::string& path, bool paced, std::string* error,
                                         std::vector<std::string>* notes);

class TapePlayer : public seam::Source {
public:
    TapePlayer(std::unique_ptr<TapeReader> tape, bool paced);

    // When the game asked for a reading the recording does not have at that
    // place, or the recording turned out damaged there, "FILE:LINE: what" of
    // the first such place. The playback ends there as it ends past the end.
    const std::string& Mismatch() const { return mismatch_; }

    uint32_t Clock() override;
    bool Keyboard(uint8_t keys[256]) override;
    bool Mouse(seam::MouseState* mouse) override;

private:
    // The record the game reads next, read from the recording when needed;
    // null past the end or on damage.
    const TapeRecord* Peek();
    // The next record if it is of the kind asked for; null past the end or on a mismatch.
    const TapeRecord* Take(TapeRecord::Kind kind, const char* what);
    // Takes a lost line where there is one: the read fails there.
    bool TakeLost();
    void KeepPace();
    bool PlayerPressedEscape();

    std::unique_ptr<TapeReader> tape_;
    bool paced_;
    TapeRecord next_;
    bool nextRead_ = false;
    bool over_ = false;
    uint32_t lastClock_ = 0;
    bool started_ = false;
    uint32_t tapeStart_ = 0;
    uint32_t hostStart_ = 0;
    std::string mismatch_;
};
