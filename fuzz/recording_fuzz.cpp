// Arbitrary bytes as a recording, through the reader and then through the
// player, read from in the order the game reads its clock and devices, far
// past the recording's end.
#include <cstdint>
#include <string>

#include "session.h"
#include "tape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tape tape;
    std::string error, note;
    if (!ParseTape(std::string(reinterpret_cast<const char*>(data), size), "fuzz.tape", &tape, &error, &note))
        return 0;
    size_t reads = tape.records.size() + 8;
    TapePlayer player(std::move(tape), false);
    uint8_t keys[256];
    seam::MouseState mouse;
    player.Clock();
    for (size_t i = 0; i < reads; ++i) {
        player.Clock();
        if (!player.Keyboard(keys) || !player.Mouse(&mouse)) break;
        player.Clock();
        player.Clock();
    }
    return 0;
}
