// Control of the headless host, for tests and tools: a virtual clock, scripted
// input, readable frames, recorded message boxes and problems, chosen failures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "injected_faults.h"

namespace headless {

// Back to a fresh machine: clock at 1000, nothing pressed, nothing recorded.
void Reset();

void SetClock(uint32_t milliseconds);
uint32_t Clock();
// How far each flip moves the clock; Sleep moves it by its own argument.
void SetFlipAdvance(uint32_t milliseconds);

void SetKey(int code, bool down);
void ReleaseAllKeys();
// Motion adds up until the game's next mouse read, as a real mouse's does.
void MoveMouse(int32_t dx, int32_t dy);
void SetButtons(bool left, bool right);
void LoseFocus();
void RequestClose();

// Makes every later call of that kind fail until cleared.
void FailCall(InjectedFault fault);
void ClearFailures();
// The platform call a fault fails, as its interface names it, for messages.
const char* FaultName(InjectedFault fault);

struct MessageBoxRecord {
    std::string caption;
    std::string text;
};
const std::vector<MessageBoxRecord>& MessageBoxes();
const std::vector<std::string>& Problems();

// Each flip's picture; the hook runs before the clock advances for that flip.
using PresentHook = std::function<void(const uint16_t* pixels, int width, int height)>;
void SetPresentHook(PresentHook hook);
int PresentCount();
const std::vector<uint16_t>& LastPresented();
// What the stand-ins said of the last flip's changes: its number, and the
// blocks where it may differ from the flip before (empty where not known).
struct PresentedChanges {
    uint64_t flip = 0;
    std::vector<uint8_t> blocks;
};
const PresentedChanges& LastChanges();

bool CursorVisible();
bool WindowOpen();
bool DisplayOpen();
// Where the data is looked for after the working directory: none unless set.
void SetDataDirectories(std::vector<std::string> directories);

}  // namespace headless
