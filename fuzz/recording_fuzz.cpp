// Arbitrary bytes as a recording, through the reader and then through the
// player, read from in the order the game reads its clock and devices, far
// past the recording's end.
#include <cstdint>
#include <memory>
#include <string>

#include "session.h"
#include "tape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TapeReader checked;
    std::string error;
    if (!checked.OpenBytes(bytes, "fuzz.tape", &error)) return 0;
    size_t reads = 8;
    TapeRecord record;
    while (checked.Next(&record, &error)) ++reads;
    if (!error.empty()) return 0;
    auto reader = std::make_unique<TapeReader>();
    if (!reader->OpenBytes(bytes, "fuzz.tape", &error)) __builtin_trap();
    TapePlayer player(std::move(reader), false);
    uint8_t keys[256];
    seam::MouseState mouse;
    player.Clock();
    for (size_t i = 0; i < reads; ++i) {
        player.Clock();
        if (!player.Keyboard(keys) || !player.Mouse(&mouse)) break;
        player.Clock();
        player.Clock();
    }
    // Both passes read the same bytes: the player meets no damage the check did not.
    if (!player.Mismatch().empty() && player.Mismatch().find("the game read") == std::string::npos) __builtin_trap();
    return 0;
}
