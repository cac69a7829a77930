#include "session.h"

#include <dinput.h>

#include <cstring>
#include <utility>

#include "fields.h"
#include "host.h"
#include "rules/frame.h"
#include "text_fields.h"
#include "trace.h"

namespace {

// A playback waits at most this long for one frame, and falls at most this far
// behind before it stops trying to catch up.
constexpr int32_t kLongestWaitMs = 1000;
constexpr int32_t kLongestLagMs = 1000;

}  // namespace

SessionWatcher::SessionWatcher(SessionOutputs outputs, TakeSounds takeSounds, ReportLine report)
    : outputs_(std::move(outputs)), takeSounds_(std::move(takeSounds)), report_(std::move(report)) {
    if (outputs_.recording) tape_ = std::make_unique<TapeWriter>(&outputs_.recording);
    ReportStops();
}

void SessionWatcher::ReportStops() {
    struct Output {
        const OutputFile& file;
        const char* what;
        bool* reported;
    };
    for (const Output& output : {Output{outputs_.trace, "trace", &traceReported_},
                                 Output{outputs_.recording, "recording", &recordingReported_}}) {
        if (!output.file.Stopped() || *output.reported) continue;
        *output.reported = true;
        report_(std::string("the ") + output.what + " " + ShownName(output.file.Path()) + " could not be written (" +
                output.file.Failure() +
                "): it keeps its whole lines up to here and is written no more; the game plays on");
    }
}

void SessionWatcher::Clock(uint32_t milliseconds) {
    // The first reading seeds the game's random numbers.
    if (!seedSeen_) {
        seedSeen_ = true;
        seed_ = milliseconds;
    }
    if (!tape_) return;
    tape_->Clock(milliseconds);
    ReportStops();
}

void SessionWatcher::Keyboard(const uint8_t keys[256]) {
    // A frame's state is complete once the next frame reads its devices.
    WritePendingLine();
    if (!tape_) return;
    tape_->Keyboard(keys);
    ReportStops();
}

void SessionWatcher::Mouse(const seam::MouseState& mouse) {
    if (!tape_) return;
    tape_->Mouse(mouse);
    ReportStops();
}

void SessionWatcher::DevicesLost() {
    if (!tape_) return;
    tape_->DevicesLost();
    ReportStops();
}

void SessionWatcher::Flip(const uint16_t* pixels, int width, int height) {
    // The title sequence flips inside start-up, before the first frame starts the item clock.
    if (!g_itemClockStarted) {
        if (outputs_.trace && !initWritten_) {
            outputs_.trace.Write(InitLine(seed_));
            ReportStops();
        }
        initWritten_ = true;
        // Start-up's song belongs to no frame.
        if (takeSounds_) takeSounds_(&samples_, &songs_);
        return;
    }
    ++frames_;
    linePending_ = true;
    // Hashing a picture costs more than the rest of a headless frame: only for a
    // trace that still takes lines.
    if (outputs_.trace && !outputs_.trace.Stopped()) frameHash_ = FrameHash(pixels, size_t(width) * size_t(height));
}

void SessionWatcher::Quit() {
    // Shutdown follows and takes the world's records with it: the last frame,
    // complete since its timing step, is written while they are there.
    WritePendingLine();
}

void SessionWatcher::WritePendingLine() {
    if (takeSounds_) takeSounds_(&samples_, &songs_);
    if (!linePending_) return;
    linePending_ = false;
    if (!outputs_.trace || outputs_.trace.Stopped()) return;
    // The frame's timing step has set g_frameEnd, the clock the frame ended at.
    outputs_.trace.Write(FrameLine(frames_, g_frameEnd, frameHash_, samples_, songs_));
    ReportStops();
}

bool SessionWatcher::Finish(int exitCode) {
    WritePendingLine();
    if (tape_) tape_->End(exitCode);
    tape_.reset();
    bool whole = true;
    for (OutputFile* file : {&outputs_.trace, &outputs_.recording})
        if (*file && !file->Close()) whole = false;
    ReportStops();
    return whole;
}

std::unique_ptr<TapePlayer> OpenPlayback(const std::string& path, bool paced, std::string* error,
                                         std::vector<std::string>* notes) {
    notes->clear();
    // Both readings from one open file: a file renamed over the recording's
    // name during the check is never the one played.
    auto reader = std::make_unique<TapeReader>();
    if (!reader->Open(path, error) || !reader->CheckThrough(error)) return nullptr;
    for (const std::string& line : {reader->Note(), TapeVersionNote(*reader)})
        if (!line.empty()) notes->push_back(line);
    return std::make_unique<TapePlayer>(std::move(reader), paced);
}

TapePlayer::TapePlayer(std::unique_ptr<TapeReader> tape, bool paced) : tape_(std::move(tape)), paced_(paced) {}

const TapeRecord* TapePlayer::Peek() {
    if (over_) return nullptr;
    if (!nextRead_) {
        std::string error;
        if (!tape_->Next(&next_, &error)) {
            // A recording checked before the playback may still change on disk while it plays.
            if (mismatch_.empty()) mismatch_ = error;
            over_ = true;
            return nullptr;
        }
        nextRead_ = true;
    }
    return &next_;
}

const TapeRecord* TapePlayer::Take(TapeRecord::Kind kind, const char* what) {
    const TapeRecord* record = Peek();
    if (record == nullptr) return nullptr;
    if (record->kind != kind) {
        mismatch_ = tape_->Name() + ":" + std::to_string(record->line) + ": the game read " + what +
                    " here; the recording was made by a game that did not";
        over_ = true;
        return nullptr;
    }
    nextRead_ = false;
    return record;
}

bool TapePlayer::TakeLost() {
    const TapeRecord* record = Peek();
    if (record == nullptr || record->kind != TapeRecord::Kind::Lost) return false;
    nextRead_ = false;
    return true;
}

uint32_t TapePlayer::Clock() {
    const TapeRecord* record = Take(TapeRecord::Kind::Clock, "the clock");
    if (record == nullptr) return lastClock_;
    lastClock_ = record->clock;
    if (!started_) {
        started_ = true;
        tapeStart_ = lastClock_;
        hostStart_ = host::NowMs();
    }
    return lastClock_;
}

bool TapePlayer::Keyboard(uint8_t keys[256]) {
    std::memset(keys, 0, 256);
    if (TakeLost()) return false;
    const TapeRecord* record = Take(TapeRecord::Kind::Keys, "the keyboard");
    if (record != nullptr) {
        for (int code : record->keys) keys[code & 0xFF] = 0x80;
        if (paced_) KeepPace();
        if (paced_ && PlayerPressedEscape()) over_ = true;
    }
    if (over_) keys[DIK_ESCAPE] = 0x80;
    return true;
}

bool TapePlayer::Mouse(seam::MouseState* mouse) {
    *mouse = seam::MouseState();
    if (TakeLost()) return false;
    const TapeRecord* record = Take(TapeRecord::Kind::Mouse, "the mouse");
    if (record == nullptr) return true;
    mouse->dx = record->dx;
    mouse->dy = record->dy;
    const unsigned bits[] = {kLeftButton, kRightButton};
    for (int i = 0; i < 2; ++i) mouse->buttons[i] = (record->buttons & bits[i]) ? 0x80 : 0;
    return true;
}

void TapePlayer::KeepPace() {
    if (!started_) return;
    uint32_t due = hostStart_ + (lastClock_ - tapeStart_);
    int32_t ahead = int32_t(due - host::NowMs());
    // A gap longer than a frame can take, or a machine that can't keep up, moves
    // the schedule rather than freezing the picture or racing to catch up.
    if (ahead > kLongestWaitMs) {
        hostStart_ -= uint32_t(ahead - kLongestWaitMs);
        ahead = kLongestWaitMs;
    } else if (ahead < -kLongestLagMs) {
        hostStart_ += uint32_t(-ahead - kLongestLagMs);
    }
    if (ahead > 0) host::SleepMs(uint32_t(ahead));
}

bool TapePlayer::PlayerPressedEscape() {
    uint8_t live[256];
    host::ReadKeyboard(live);
    // The player's mouse steers nothing in a playback; its motion is dropped.
    seam::MouseState ignored;
    host::ReadMouse(&ignored.dx, &ignored.dy, ignored.buttons);
    return (live[DIK_ESCAPE] & 0x80) != 0;
}
