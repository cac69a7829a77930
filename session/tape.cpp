#include "tape.h"

#include <limits>

#include "fields.h"
#include "file_bytes.h"

namespace {

constexpr const char* kMagic = "orvane-recording";
// Hours of play; anything larger is not a recording this game made.
constexpr uint64_t kMaxTapeBytes = 512ull * 1024 * 1024;

struct LineReader {
    const std::string& name;
    Tape* tape;
    std::string* error;

    bool Fail(int line, const std::string& why) {
        *error = name + ":" + std::to_string(line) + ": " + why;
        return false;
    }
};

std::string ReadClock(const std::vector<std::string>& fields, TapeRecord* record) {
    long long value = 0;
    if (fields.size() != 2) return "a clock line is 'clock <ms>'";
    if (!ParseInteger(fields[1], false, 10, 0, std::numeric_limits<uint32_t>::max(), &value))
        return "the clock must be a whole number from 0 to 4294967295, not " + QuoteField(fields[1]);
    record->kind = TapeRecord::Kind::Clock;
    record->clock = uint32_t(value);
    return "";
}

std::string ReadMouse(const std::vector<std::string>& fields, TapeRecord* record) {
    if (fields.size() != 4) return "a mouse line is 'mouse <dx> <dy> <buttons>'";
    long long value = 0;
    int32_t* const motion[] = {&record->dx, &record->dy};
    for (int axis = 0; axis < 2; ++axis) {
        const std::string& field = fields[size_t(axis) + 1];
        if (!ParseInteger(field, true, 10, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                          &value))
            return std::string(axis == 0 ? "dx" : "dy") + " must be a signed 32-bit whole number, not " +
                   QuoteField(field);
        *motion[axis] = int32_t(value);
    }
    record->kind = TapeRecord::Kind::Mouse;
    return ReadButtons(fields[3], &record->buttons);
}

std::string ReadRecord(const std::vector<std::string>& fields, TapeRecord* record) {
    const std::string& word = fields[0];
    if (word == "clock") return ReadClock(fields, record);
    if (word == "mouse") return ReadMouse(fields, record);
    if (word == "keys") {
        if (fields.size() != 2) return "a keys line is 'keys <keys>'";
        record->kind = TapeRecord::Kind::Keys;
        return ReadKeys(fields[1], &record->keys);
    }
    if (word == "lost") {
        if (fields.size() != 1) return "a lost line has nothing after 'lost'";
        record->kind = TapeRecord::Kind::Lost;
        return "";
    }
    return "unknown line " + QuoteField(word) + " (clock, keys, mouse, lost or end)";
}

// The order the game reads its devices in: the keyboard, then the mouse; a
// failed read ends the game.
std::string CheckOrder(const Tape& tape, const TapeRecord& record) {
    using Kind = TapeRecord::Kind;
    const TapeRecord* previous = tape.records.empty() ? nullptr : &tape.records.back();
    bool afterKeys = previous != nullptr && previous->kind == Kind::Keys;
    if (previous != nullptr && previous->kind == Kind::Lost) return "nothing but the end follows a lost line";
    if (record.kind == Kind::Mouse && !afterKeys) return "a mouse line comes right after a keys line";
    if (afterKeys && record.kind != Kind::Mouse && record.kind != Kind::Lost)
        return "a keys line is followed by its mouse line";
    return "";
}

}  // namespace

bool ParseTape(const std::string& text, const std::string& name, Tape* tape, std::string* error, std::string* note) {
    note->clear();
    Tape parsed;
    parsed.name = name;
    LineReader reader{name, &parsed, error};
    enum class Expect { Magic, Game, Records, Nothing } expect = Expect::Magic;
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos && expect != Expect::Magic && expect != Expect::Game) {
            // The game writes whole lines; a line without its end was cut off.
            *note = name + ":" + std::to_string(number) + ": the recording is cut off here; it plays up to this line";
            break;
        }
        // The header is read for what it is, whole or not.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::vector<std::string> fields = SplitFields(line);
        if (fields.empty()) continue;
        if (expect == Expect::Magic) {
            if (fields[0] != kMagic)
                return reader.Fail(number, std::string("not an Orvane recording: it does not begin with '") + kMagic +
                                               " " + std::to_string(kTapeFormatVersion) + "'");
            long long version = 0;
            if (fields.size() != 2 || !ParseInteger(fields[1], false, 10, 0, 1000000000, &version))
                return reader.Fail(number, "the format version must be a whole number, as in '" +
                                               std::string(kMagic) + " " + std::to_string(kTapeFormatVersion) + "'");
            if (version != kTapeFormatVersion)
                return reader.Fail(number, "recording format version " + std::to_string(version) +
                                               " is unknown; this game reads version " +
                                               std::to_string(kTapeFormatVersion));
            expect = Expect::Game;
            continue;
        }
        if (expect == Expect::Game) {
            if (fields[0] != "game" || fields.size() != 2)
                return reader.Fail(number, "the second line names the game version that made the recording: 'game <version>'");
            parsed.gameVersion = fields[1];
            expect = Expect::Records;
            continue;
        }
        if (expect == Expect::Nothing) return reader.Fail(number, "nothing may follow the end line");
        if (fields[0] == "end") {
            long long code = 0;
            if (fields.size() != 2 || !ParseInteger(fields[1], true, 10, -255, 255, &code))
                return reader.Fail(number, "an end line is 'end <exit code>'");
            parsed.ended = true;
            expect = Expect::Nothing;
            continue;
        }
        TapeRecord record;
        record.line = number;
        std::string why = ReadRecord(fields, &record);
        if (why.empty()) why = CheckOrder(parsed, record);
        if (!why.empty()) return reader.Fail(number, why);
        parsed.records.push_back(std::move(record));
    }
    if (expect == Expect::Magic)
        return reader.Fail(1, std::string("not an Orvane recording: it is empty"));
    if (expect == Expect::Game) return reader.Fail(2, "the recording ends before it names its game version");
    if (note->empty() && !parsed.ended)
        *note = name + ": the recording stops without its end line; it plays up to where it stops";
    *tape = std::move(parsed);
    return true;
}

bool ReadTapeFile(const std::string& path, Tape* tape, std::string* error, std::string* note) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(path, kMaxTapeBytes, &bytes, &why)) {
        *error = path + ": " + why;
        return false;
    }
    return ParseTape(std::string(bytes.begin(), bytes.end()), path, tape, error, note);
}

std::string TapeVersionNote(const Tape& tape) {
    if (tape.gameVersion == ORVANE_VERSION) return "";
    return tape.name + ": made by game version " + QuoteField(tape.gameVersion) + ", played by version " +
           ORVANE_VERSION + ": its frames may differ from the ones played";
}

TapeWriter::TapeWriter(OutputFile* file) : file_(file) {
    file_->Write(std::string(kMagic) + " " + std::to_string(kTapeFormatVersion) + "\ngame " + ORVANE_VERSION + "\n");
}

void TapeWriter::Clock(uint32_t milliseconds) { file_->Write("clock " + std::to_string(milliseconds) + "\n"); }

void TapeWriter::Keyboard(const uint8_t keys[256]) {
    std::vector<int> held;
    for (int code = 0; code < 256; ++code)
        if (keys[code] & 0x80) held.push_back(code);
    file_->Write("keys " + KeysField(held) + "\n");
}

void TapeWriter::Mouse(const seam::MouseState& mouse) {
    unsigned buttons = 0;
    const unsigned bits[] = {kLeftButton, kRightButton};
    for (int i = 0; i < 2; ++i)
        if (mouse.buttons[i] & 0x80) buttons |= bits[i];
    file_->Write("mouse " + std::to_string(mouse.dx) + " " + std::to_string(mouse.dy) + " " +
                 ButtonsField(buttons) + "\n");
}

void TapeWriter::DevicesLost() { file_->Write("lost\n"); }

void TapeWriter::End(int exitCode) { file_->Write("end " + std::to_string(exitCode) + "\n"); }
