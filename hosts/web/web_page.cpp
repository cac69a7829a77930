/*
 * Carries the host's calls across to JavaScript: a function in web_page passes its arguments to an
 * EM_JS body, which runs in the page. Only numbers cross that border, so a bool goes as 0 or 1 and
 * a string or picture as its address in the module's memory. Nothing is stored on this side.
 */
#include "web_page.h"

#include <emscripten/emscripten.h>

// Each call goes to the page's own script (page.js), which keeps the state.
EM_JS(void, PageSetTitle, (const char* caption), { orvanePage.setTitle(UTF8ToString(caption)); });
EM_JS(void, PageSetPictureSize, (int width, int height), { orvanePage.setPictureSize(width, height); });
EM_JS(void, PageSetCursorVisible, (int visible), { orvanePage.setCursorVisible(visible != 0); });
// The picture and its parts (x, y, width and height, four ints each) are
// read in place in the module's memory, for as long as the call lasts.
EM_JS(void, PageShowPicture,
      (const uint32_t* rgba, int width, int height, const host::PictureRect* parts, int partCount), {
          orvanePage.showPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                                 HEAP32.subarray(parts >> 2, (parts >> 2) + partCount * 4));
      });
// EM_ASYNC_JS suspends the C++ stack until the promise settles, so the program must be linked with
// Asyncify or JSPI. Page events can run C++ handlers during the wait.
EM_ASYNC_JS(void, PageAwaitFrame, (), { await orvanePage.nextFrame(); });
EM_ASYNC_JS(void, PageAwaitResume, (), { await orvanePage.awaitResume(); });
EM_JS(void, PageResume, (), { orvanePage.resume(); });
EM_JS(void, PageShowPaused, (), { orvanePage.showPaused(); });
EM_JS(void, PageHidePaused, (), { orvanePage.hidePaused(); });
EM_JS(void, PageRequestPointerLock, (), { orvanePage.requestPointerLock(); });
EM_JS(void, PageExitPointerLock, (), { orvanePage.exitPointerLock(); });
EM_JS(double, PagePictureScale, (), { return orvanePage.pictureScale(); });
// Asks the browser's document directly, not the page's script.
EM_JS(int, PageHasFocus, (), { return document.hasFocus() ? 1 : 0; });
EM_JS(double, PageWallClockMs, (), { return Date.now(); });
EM_JS(void, PageStart, (), { orvanePage.start(); });
EM_JS(void, PageShowGameOver, (int exitCode), { orvanePage.gameOver(exitCode); });
EM_JS(void, PageShowMessage, (const char* caption, const char* text),
      { orvanePage.message(UTF8ToString(caption), UTF8ToString(text)); });
EM_JS(void, PageReportProblem, (const char* line), { console.warn(UTF8ToString(line)); });

namespace web_page {

void SetTitle(const char* caption) { PageSetTitle(caption); }
void SetPictureSize(int width, int height) { PageSetPictureSize(width, height); }
void SetCursorVisible(bool visible) { PageSetCursorVisible(visible ? 1 : 0); }
void ShowPicture(const uint32_t* rgba, int width, int height, const std::vector<host::PictureRect>& parts) {
    static_assert(sizeof(host::PictureRect) == 4 * sizeof(int32_t), "the page reads a part as four ints");
    // The page indexes memory in ints, so a list at address 4096 starts at index 1024, and three
    // parts cover 12 ints. An empty list gives an empty view.
    PageShowPicture(rgba, width, height, parts.data(), int(parts.size()));
}
void AwaitFrame() { PageAwaitFrame(); }
void AwaitResume() { PageAwaitResume(); }
// Must come from an event handler or the page, since the code inside AwaitResume is itself
// suspended.
void Resume() { PageResume(); }
void ShowPaused() { PageShowPaused(); }
void HidePaused() { PageHidePaused(); }
void RequestPointerLock() { PageRequestPointerLock(); }
void ExitPointerLock() { PageExitPointerLock(); }
double PictureScale() { return PagePictureScale(); }
bool HasFocus() { return PageHasFocus() != 0; }
// Milliseconds since 1970, too many for a 32-bit int; the value can jump when the system clock is
// set.
double WallClockMs() { return PageWallClockMs(); }
void Start() { PageStart(); }
void ShowGameOver(int exitCode) { PageShowGameOver(exitCode); }
// Both strings are copied into JavaScript during the call, so the caller may free them afterwards.
void ShowMessage(const char* caption, const char* text) { PageShowMessage(caption, text); }
void ReportProblem(const char* line) { PageReportProblem(line); }

}  // namespace web_page
