// Recordings: what crossed the seam between the game and the machine during
// one session, one reading a line, as text. The format is in the README.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output_file.h"
#include "seam.h"
#include "text_lines.h"

// The format this game writes and the only one it reads.
constexpr int kTapeFormatVersion = 1;

struct TapeRecord {
    enum class Kind { Clock, Keys, Mouse, Lost };
    Kind kind = Kind::Clock;
    uint64_t line = 0;  // where it stands in its file
    uint32_t clock = 0;
    std::vector<int> keys;  // held key codes
    int32_t dx = 0;
    int32_t dy = 0;
    unsigned buttons = 0;  // kLeftButton, kRightButton
};

// Reads a recording a record at a time, holding only the line it is on, so
// that a recording of any length costs the same few kilobytes. The records
// come in the order the game read them, each checked as it is read.
class TapeReader {
public:
    // Opens the file, or takes the bytes given, and reads the header: a file
    // that is not a recording of this format is refused here, from its first
    // lines. False with "NAME:LINE: what is wrong" (or "NAME: why").
    [[nodiscard]] bool Open(const std::string& path, std::string* error);
    [[nodiscard]] bool OpenBytes(std::string bytes, const std::string& name, std::string* error);

    // Reads the records through to their end, keeping none of them, then goes
    // back to the first one in the same open file: false with the report where
    // the recording is damaged. Note() says how it ends.
    [[nodiscard]] bool CheckThrough(std::string* error);

    // The next record. False past the last one: with *error empty where the
    // recording ends (Note() then says how), or with "NAME:LINE: what is
    // wrong" where it is damaged.
    [[nodiscard]] bool Next(TapeRecord* record, std::string* error);

    // Once the records have run out: empty when the recording closed with its
    // end line; otherwise a note saying that it was cut off (a last line
    // without its newline, where a killed game stopped writing; it is left
    // out) or that it stops without its end line.
    const std::string& Note() const { return note_; }
    const std::string& Name() const { return lines_.Name(); }
    const std::string& GameVersion() const { return gameVersion_; }

private:
    [[nodiscard]] bool ReadHeader(std::string* error);
    // The next line with fields, false at the end of the file or on a fault.
    [[nodiscard]] bool NextFields(std::string* error);

    TextLines lines_;
    std::string line_;
    std::vector<std::string> fields_;
    std::string gameVersion_;
    bool over_ = false;
    bool ended_ = false;
    bool afterKeys_ = false;
    bool afterLost_ = false;
    std::string note_;
};

// Reads a recording through to its end, keeping none of it, as a playback
// does before it starts: false with the report where it is damaged, and
// *note as TapeReader::Note gives it.
[[nodiscard]] bool CheckTapeFile(const std::string& path, std::string* error, std::string* note);

// A recording made by another version of the game plays all the same, as
// this version plays it: one line naming both versions says so, empty when
// they are the same.
std::string TapeVersionNote(const TapeReader& tape);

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
