/*
 * Routes clock, keyboard and mouse reads to the installed source, or to the host when there is
 * none, then shows the watcher the same value the caller gets. Flips, quits and lost devices only
 * notify the watcher.
 */
#include "seam.h"

#include "host.h"

namespace {

seam::Watcher* g_watcher = nullptr;
seam::Source* g_source = nullptr;

}  // namespace

namespace seam {

void SetWatcher(Watcher* watcher) { g_watcher = watcher; }
void SetSource(Source* source) { g_source = source; }
bool Answering() { return g_source != nullptr; }

uint32_t ReadClock() {
    uint32_t now = g_source != nullptr ? g_source->Clock() : host::NowMs();
    // Passes on the value already read: a second reading could differ from the one returned.
    if (g_watcher != nullptr) g_watcher->Clock(now);
    return now;
}

bool ReadKeyboard(uint8_t keys[256]) {
    if (g_source == nullptr) {
        host::ReadKeyboard(keys);
    } else if (!g_source->Keyboard(keys)) {
        // The watcher hears of a loss instead of key state, and what keys holds is then up to the
        // source.
        NoteDevicesLost();
        return false;
    }
    if (g_watcher != nullptr) g_watcher->Keyboard(keys);
    return true;
}

bool ReadMouse(MouseState* mouse) {
    if (g_source == nullptr) {
        host::ReadMouse(&mouse->dx, &mouse->dy, mouse->buttons);
    } else if (!g_source->Mouse(mouse)) {
        NoteDevicesLost();
        return false;
    }
    if (g_watcher != nullptr) g_watcher->Mouse(*mouse);
    return true;
}

void NoteDevicesLost() {
    if (g_watcher != nullptr) g_watcher->DevicesLost();
}

void NoteFlip(const uint16_t* pixels, int width, int height) {
    if (g_watcher != nullptr) g_watcher->Flip(pixels, width, height);
}

void NoteQuit() {
    if (g_watcher != nullptr) g_watcher->Quit();
}

}  // namespace seam
