// Recordings: what crossed the seam between the game and the machine during
// one session, one reading a line, as text. The format is in the README.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output_file.h"
#include "seam.h"

// The format this game writes and the only one it reads.
constexpr int kTapeFormatVersion = 1;

struct TapeRecord {
    enum class Kind { Clock, Keys, Mouse, Lost };
    Kind kind = Kind::Clock;
    int line = 0;  // where it stands in its file
    uint32_t clock = 0;
    std::vector<int> keys;  // held key codes
    int32_t dx = 0;
    int32_t dy = 0;
    unsigned buttons = 0;  // kLeftButton, kRightButton
};

struct Tape {
    std::string name;  // the file, for reports
    std::string gameVersion;
    std::vector<TapeRecord> records;
    bool ended = false;  // an end line closes it; without one it was cut off
};

// Reads a recording. On damage, returns false with "<name>:<line>: <what is
// wrong>" in *error. A last line without its newline is where a killed game's
// recording was cut: it is left out and *note says so, as it does for a
// recording that stops without its end line.
bool ParseTape(const std::string& text, const std::string& name, Tape* tape, std::string* error, std::string* note);
bool ReadTapeFile(const std::string& path, Tape* tape, std::string* error, std::string* note);

// A recording made by another version of the game plays all the same, as
// this version plays it: one line naming both versions says so, empty when
// they are the same.
std::string TapeVersionNote(const Tape& tape);

// Writes a recording as the readings come. Every line goes to the file as it
// is written, so a killed game loses at most the line it was writing; a file
// that stopped taking writes keeps its whole lines and is written no more.
class TapeWriter {
public:
    // Writes into the file, which it does not own; writes the header at once.
    explicit TapeWriter(OutputFile* file);
    void Clock(uint32_t milliseconds);
    void Keyboard(const uint8_t keys[256]);
    void Mouse(const seam::MouseState& mouse);
    void DevicesLost();
    void End(int exitCode);

private:
    OutputFile* file_;
};
