/*
 * Reads and writes a recording as lines of text. A reader takes the two header lines when opened;
 * after that each Next splits one line, turns it into a record and checks that it may follow the
 * one before. A false return means damage when *error is filled and the end when it is empty,
 * perhaps with a note on how the recording stopped. CheckThrough makes a whole pass and then goes
 * back to the first record. The writer's calls must come in the order that Next accepts.
 */
#include "tape.h"

#include <limits>

#include "fields.h"

namespace {

// Both ReadHeader and TapeWriter use this word; a change makes every earlier recording unreadable.
constexpr const char* kMagic = "orvane-recording";

[[nodiscard]] bool ReadClock(const std::vector<std::string>& fields, TapeRecord* record, std::string* why) {
    long long value = 0;
    if (fields.size() != 2) {
        *why = "a clock line is 'clock <ms>'";
        return false;
    }
    // The bounds are those of uint32_t, so the cast below loses nothing.
    if (!ParseInteger(fields[1], false, 10, 0, std::numeric_limits<uint32_t>::max(), &value)) {
        *why = "the clock must be a whole number from 0 to 4294967295, not " + QuoteField(fields[1]);
        return false;
    }
    record->kind = TapeRecord::Kind::Clock;
    record->clock = uint32_t(value);
    return true;
}

[[nodiscard]] bool ReadMouse(const std::vector<std::string>& fields, TapeRecord* record, std::string* why) {
    if (fields.size() != 4) {
        *why = "a mouse line is 'mouse <dx> <dy> <buttons>'";
        return false;
    }
    // Set before the fields are parsed, so a failed read leaves the record half filled; Next does
    // not hand such a record out as read.
    record->kind = TapeRecord::Kind::Mouse;
    return ReadMotion(fields[1], fields[2], &record->dx, &record->dy, why) &&
           ReadButtons(fields[3], &record->buttons, why);
}

// There must be at least one field, which NextFields sees to by skipping blank lines.
[[nodiscard]] bool ReadRecord(const std::vector<std::string>& fields, TapeRecord* record, std::string* why) {
    const std::string& word = fields[0];
    if (word == "clock") return ReadClock(fields, record, why);
    if (word == "mouse") return ReadMouse(fields, record, why);
    if (word == "keys") {
        if (fields.size() != 2) {
            *why = "a keys line is 'keys <keys>'";
            return false;
        }
        record->kind = TapeRecord::Kind::Keys;
        return ReadKeys(fields[1], &record->keys, why);
    }
    if (word == "lost") {
        if (fields.size() != 1) {
            *why = "a lost line has nothing after 'lost'";
            return false;
        }
        record->kind = TapeRecord::Kind::Lost;
        return true;
    }
    *why = "unknown line " + QuoteField(word) + " (clock, keys, mouse, lost or end)";
    return false;
}

}  // namespace

bool TapeReader::Open(const std::string& path, std::string* error) {
    return lines_.Open(path, error) && ReadHeader(error);
}

bool TapeReader::OpenBytes(std::string bytes, const std::string& name, std::string* error) {
    lines_.OpenBytes(std::move(bytes), name);
    return ReadHeader(error);
}

// The callers tell the end from damage by whether *error is empty, so it has to be empty on the
// way in.
bool TapeReader::NextFields(std::string* error) {
    for (;;) {
        bool terminated = false;
        if (lines_.Next(&line_, &terminated, error) != TextLines::Got::Line) return false;
        // The game writes whole lines, and never a NUL byte: past the header
        // (read for what it is, whole or not), a last line without its end
        // was cut off, unless it holds what no game wrote.
        if (!terminated && !gameVersion_.empty()) {
            if (line_.find('\0') != std::string::npos) {
                *error = lines_.Report(lines_.Number(), "a NUL byte: the recording is damaged here, not cut off");
                return false;
            }
            // A cut line may still parse: "clock 1234" cut to "clock 12" would give a wrong time.
            // So it is dropped, and *error stays empty to make this an end, not damage.
            note_ = lines_.Report(lines_.Number(), "the recording is cut off here; it plays up to this line");
            return false;
        }
        SplitFields(line_, &fields_);
        if (!fields_.empty()) return true;
    }
}

bool TapeReader::ReadHeader(std::string* error) {
    const std::string magic = std::string(kMagic) + " " + std::to_string(kTapeFormatVersion);
    if (!NextFields(error)) {
        // An empty *error here means the lines simply ran out, which is fine later on but not
        // inside the header.
        if (error->empty()) *error = lines_.Report(1, "not an Orvane recording: it is empty");
        return false;
    }
    uint64_t number = lines_.Number();
    if (fields_[0] != kMagic) {
        *error = lines_.Report(number, "not an Orvane recording: it does not begin with '" + magic + "'");
        return false;
    }
    long long version = 0;
    if (fields_.size() != 2 || !ParseInteger(fields_[1], false, 10, 0, 1000000000, &version)) {
        *error = lines_.Report(number, "the format version must be a whole number, as in '" + magic + "'");
        return false;
    }
    if (version != kTapeFormatVersion) {
        *error =
            lines_.Report(number, "recording format version " + std::to_string(version) +
                                      " is unknown; this game reads version " + std::to_string(kTapeFormatVersion));
        return false;
    }
    if (!NextFields(error)) {
        if (error->empty()) *error = lines_.Report(number + 1, "the recording ends before it names its game version");
        return false;
    }
    if (fields_[0] != "game" || fields_.size() != 2) {
        *error = lines_.Report(lines_.Number(),
                               "the second line names the game version that made the recording: 'game <version>'");
        return false;
    }
    // This comes last because a filled version is also the sign to NextFields that the header is
    // over.
    gameVersion_ = fields_[1];
    return true;
}

bool TapeReader::Next(TapeRecord* record, std::string* error) {
    using Kind = TapeRecord::Kind;
    error->clear();
    while (!over_) {
        if (!NextFields(error)) {
            over_ = true;
            // A note is due only when the lines ran out with no damage, no cut-off line already
            // noted and no end line seen.
            if (error->empty() && note_.empty() && !ended_)
                note_ = Name() + ": the recording stops without its end line; it plays up to where it stops";
            return false;
        }
        uint64_t number = lines_.Number();
        std::string why;
        // The end line is not handed out as a record. The loop reads on after it, so "end 0"
        // followed by "clock 5" is refused, while blank lines may follow.
        if (ended_) {
            why = "nothing may follow the end line";
        } else if (fields_[0] == "end") {
            long long code = 0;
            if (fields_.size() != 2 || !ParseInteger(fields_[1], true, 10, -255, 255, &code))
                why = "an end line is 'end <exit code>'";
            ended_ = true;
        } else {
            // Field by field, so that its list of keys keeps the room it has: a
            // long recording is read without an allocation a line.
            record->line = number;
            record->clock = 0;
            record->keys.clear();
            record->dx = record->dy = 0;
            record->buttons = 0;
            // The order the game reads its devices in: the keyboard, then the
            // mouse; a failed read ends the game.
            if (ReadRecord(fields_, record, &why)) {
                // The flags describe the record before this one. Clock, keys, mouse passes, and so
                // does keys, lost; clock, mouse fails for want of a keys line, as does a second
                // mouse in a row, and keys, clock fails for want of the mouse.
                if (afterLost_)
                    why = "nothing but the end follows a lost line";
                else if (record->kind == Kind::Mouse && !afterKeys_)
                    why = "a mouse line comes right after a keys line";
                else if (afterKeys_ && record->kind != Kind::Mouse && record->kind != Kind::Lost)
                    why = "a keys line is followed by its mouse line";
            }
            if (why.empty()) {
                afterKeys_ = record->kind == Kind::Keys;
                afterLost_ = record->kind == Kind::Lost;
                return true;
            }
        }
        if (!why.empty()) {
            over_ = true;
            *error = lines_.Report(number, why);
            return false;
        }
    }
    // Once over_ is set, later calls come straight here with *error cleared, so the caller must
    // keep the message from the call that failed.
    return false;
}

bool TapeReader::CheckThrough(std::string* error) {
    TapeRecord record;
    while (Next(&record, error)) {
    }
    if (!error->empty()) return false;
    std::string note = note_;
    lines_.Rewind();
    line_.clear();
    fields_.clear();
    gameVersion_.clear();
    // All four belong to the pass just made. Left as they were, over_ would end the next pass at
    // once, and afterLost_ would refuse its first record after a recording that ended in a lost
    // line.
    over_ = ended_ = afterKeys_ = afterLost_ = false;
    if (!ReadHeader(error)) return false;
    note_ = note;
    return true;
}

// *note is written only on success, and is empty when the recording has its end line.
bool CheckTapeFile(const std::string& path, std::string* error, std::string* note) {
    TapeReader reader;
    if (!reader.Open(path, error) || !reader.CheckThrough(error)) return false;
    *note = reader.Note();
    return true;
}

std::string TapeVersionNote(const TapeReader& tape) {
    if (tape.GameVersion() == ORVANE_VERSION) return "";
    return tape.Name() + ": made by game version " + QuoteField(tape.GameVersion()) + ", played by version " +
           ORVANE_VERSION + ": its frames may differ from the ones played";
}

// The header goes out at once, ahead of any reading. The writer keeps using the pointer, so the
// file must outlive it. ReadHeader wants two fields on the game line, so ORVANE_VERSION must be a
// single field.
TapeWriter::TapeWriter(OutputFile* file) : file_(file) {
    file_->Write(std::string(kMagic) + " " + std::to_string(kTapeFormatVersion) + "\ngame " + ORVANE_VERSION + "\n");
}

void TapeWriter::Clock(uint32_t milliseconds) { file_->Write("clock " + std::to_string(milliseconds) + "\n"); }

// The high bit of a key's byte means held; the other bits are not recorded. The codes are listed
// in rising order. The reader expects Mouse or DevicesLost to be the next call.
void TapeWriter::Keyboard(const uint8_t keys[256]) {
    std::vector<int> held;
    for (int code = 0; code < 256; ++code)
        if (keys[code] & 0x80) held.push_back(code);
    file_->Write("keys " + KeysField(held) + "\n");
}

void TapeWriter::Mouse(const seam::MouseState& mouse) {
    unsigned buttons = 0;
    // In the order of mouse.buttons: index 0 is the left button, index 1 the right. With both
    // held, the field carries both bits.
    const unsigned bits[] = {kLeftButton, kRightButton};
    for (int i = 0; i < 2; ++i)
        if (mouse.buttons[i] & 0x80) buttons |= bits[i];
    file_->Write("mouse " + std::to_string(mouse.dx) + " " + std::to_string(mouse.dy) + " " + ButtonsField(buttons) +
                 "\n");
}

void TapeWriter::DevicesLost() { file_->Write("lost\n"); }

// Next accepts codes from -255 to 255; with one outside that range the recording is refused as
// damaged at its last line.
void TapeWriter::End(int exitCode) { file_->Write("end " + std::to_string(exitCode) + "\n"); }
