/*
 * Keeps the host's single copy of the settings, defaults until replaced.
 */
#include "sdl_settings.h"

namespace {

sdl_host::DesktopSettings g_settings;

}  // namespace

namespace sdl_host {

void UseSettings(const DesktopSettings& settings) { g_settings = settings; }

// A later UseSettings shows through references already handed out.
const DesktopSettings& Settings() { return g_settings; }

}  // namespace sdl_host
