/*
 * Provides the Win32 window, message, icon and bitmap calls the game uses, on top of the host
 * layer. A window is made from a registered class and hears of its creation and destruction by
 * direct calls to its procedure. Posted messages and the host's close requests wait in one queue,
 * which PeekMessageA empties and DispatchMessageA delivers. Window and icon handles are plain
 * addresses of objects owned by the lists here.
 */
#include "win_user.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bitmap_file.h"
#include "data_path.h"
#include "gdi_objects.h"
#include "host.h"

struct HWND__ {
    WNDPROC procedure;
    std::string caption;
};

struct HICON__ {
    BitmapPixels image;
};

namespace {

struct WindowClass {
    std::string name;
    WNDPROC procedure;
    HICON icon;
};

std::vector<WindowClass> g_classes;
// Held by pointer so a window's address, which is its HWND, stays the same when the vector grows.
std::vector<std::unique_ptr<HWND__>> g_windows;
std::deque<MSG> g_queue;
// A flag rather than a queued message, so quitting can wait until the queue is empty.
bool g_quitPosted = false;
int g_quitCode = 0;
int g_cursorCount = 0;
// Nothing is removed from here, so an icon handle kept in a window class stays valid.
std::vector<std::unique_ptr<HICON__>> g_icons;
std::set<std::string> g_reportedMissing;

// Compares addresses without following hwnd, so null or the handle of a destroyed window can be
// asked about.
bool IsLiveWindow(HWND hwnd) {
    for (const auto& window : g_windows)
        if (window.get() == hwnd) return true;
    return false;
}

HWND MainWindow() { return g_windows.empty() ? nullptr : g_windows.front().get(); }

// Several records load the same bitmap; a missing file is worth one line, not
// twenty. Each run of the game creates its own main window and says it again.
void ReportMissingOnce(const std::string& name, const std::string& why) {
    if (g_reportedMissing.insert(name).second) host::ReportProblem(name + ": " + why);
}

}  // namespace

// The result is the class's position counted from 1, which keeps 0 for failure. A name already
// registered is refused.
WORD RegisterClassExA(const WNDCLASSEXA* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) return 0;
    for (const auto& existing : g_classes)
        if (existing.name == wc->lpszClassName) return 0;
    g_classes.push_back({wc->lpszClassName, wc->lpfnWndProc, wc->hIcon});
    return static_cast<WORD>(g_classes.size());
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR caption, DWORD, int, int, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID) {
    if (className == nullptr) return nullptr;
    // Points into g_classes, which may move when a class is registered; it is last used before the
    // window procedure runs.
    const WindowClass* found = nullptr;
    for (const auto& wc : g_classes)
        if (wc.name == className) found = &wc;
    if (found == nullptr) return nullptr;

    g_reportedMissing.clear();
    auto window = std::make_unique<HWND__>();
    window->procedure = found->procedure;
    window->caption = caption ? caption : "";
    HWND hwnd = window.get();
    // Listed before WM_CREATE is sent, so the procedure can already send messages to its own
    // window.
    g_windows.push_back(std::move(window));

    host::IconImage icon{};
    const host::IconImage* iconPointer = nullptr;
    if (found->icon != nullptr) {
        // Only borrows the class icon's pixels for the call below.
        icon = {found->icon->image.width, found->icon->image.height,
                found->icon->image.pixels.data()};
        iconPointer = &icon;
    }
    host::CreateMainWindow(hwnd->caption.c_str(), width, height, iconPointer);
    hwnd->procedure(hwnd, WM_CREATE, 0, 0);
    return hwnd;
}

// WM_DESTROY is sent while the window is still listed, so its procedure can use the handle. The
// list is searched afterwards, because the procedure may have changed it.
BOOL DestroyWindow(HWND hwnd) {
    if (!IsLiveWindow(hwnd)) return FALSE;
    hwnd->procedure(hwnd, WM_DESTROY, 0, 0);
    for (auto it = g_windows.begin(); it != g_windows.end(); ++it) {
        if (it->get() == hwnd) {
            g_windows.erase(it);
            break;
        }
    }
    host::DestroyMainWindow();
    return TRUE;
}

// The window and message range filters are ignored: the oldest message is returned whatever it is.
// A close request becomes WM_CLOSE behind the messages already waiting, and is dropped if there is
// no window.
BOOL PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT removeFlags) {
    host::PumpEvents();
    while (host::TakeCloseRequest())
        if (HWND main = MainWindow()) PostMessageA(main, WM_CLOSE, 0, 0);

    if (!g_queue.empty()) {
        *msg = g_queue.front();
        // Without PM_REMOVE the message stays, and the next call returns it again.
        if (removeFlags & PM_REMOVE) g_queue.pop_front();
        return TRUE;
    }
    // As on Windows, the quit message comes once the queue has drained.
    if (g_quitPosted) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, host::NowMs(), {0, 0}};
        if (removeFlags & PM_REMOVE) g_quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

// The window may have been destroyed while its message waited; such a message is dropped with 0,
// as is WM_QUIT, which has no window.
LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr || !IsLiveWindow(msg->hwnd)) return 0;
    return msg->hwnd->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Calls the procedure at once, ahead of anything in the queue.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsLiveWindow(hwnd)) return 0;
    return hwnd->procedure(hwnd, message, wParam, lParam);
}

// The handle isn't checked here but on delivery, in DispatchMessageA.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_queue.push_back(MSG{hwnd, message, wParam, lParam, host::NowMs(), {0, 0}});
    return TRUE;
}

// A posted quit is not counted, as it is kept outside the queue.
int PendingMessageCount() { return int(g_queue.size()); }

void PostQuitMessage(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}

// WM_CLOSE leads to WM_DESTROY through DestroyWindow; a procedure that doesn't pass WM_CLOSE on
// keeps its window open.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

// Calls are counted, as on Windows: after two hides the count is -2, and a single show brings it
// to -1, still hidden.
int ShowCursor(BOOL show) {
    g_cursorCount += show ? 1 : -1;
    host::SetCursorVisible(g_cursorCount >= 0);
    return g_cursorCount;
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
    // The executable's icon resources are generated files: "icons\icon<N>.bmp".
    if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
    // An integer resource has its number in the pointer itself: 101 gives "icons\icon101.bmp".
    std::string file = "icons\\icon" + std::to_string(reinterpret_cast<uintptr_t>(name)) + ".bmp";
    std::string path = ResolveDataPath(file.c_str());
    if (path.empty()) {
        // The missing file gets its own line only when ReportDataAbsent returns false.
        if (!ReportDataAbsent(file.c_str())) host::ReportProblem(file + ": no such icon file");
        return nullptr;
    }
    std::string why;
    auto icon = std::make_unique<HICON__>();
    if (!DecodeBitmapFile(path, &icon->image, &why)) {
        host::ReportProblem(file + ": " + why);
        return nullptr;
    }
    g_icons.push_back(std::move(icon));
    return g_icons.back().get();
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR) {
    // The game hides the cursor for good; the arrow needs no picture of its own.
    static HICON__ arrow;
    return &arrow;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    const char* shownText = text ? text : "";
    const char* shownCaption = caption ? caption : "";
    // Written and flushed before the host is asked for a box, so the text is on stderr while the
    // box waits.
    std::fprintf(stderr, "%s: %s\n", shownCaption, shownText);
    std::fflush(stderr);
    return host::ShowMessageBox(shownCaption, shownText);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
    if (type != IMAGE_BITMAP || name == nullptr || IS_INTRESOURCE(name)) return nullptr;
    // The executable carries no bitmap resources, so only file loads can succeed.
    if (!(flags & LR_LOADFROMFILE) || instance != nullptr) return nullptr;

    std::string path = ResolveDataPath(name);
    if (path.empty()) {
        if (!ReportDataAbsent(name)) ReportMissingOnce(name, "no such bitmap file");
        return nullptr;
    }
    auto bitmap = std::make_unique<HBITMAP__>();
    BitmapPixels decoded;
    std::string why;
    if (!DecodeBitmapFile(path, &decoded, &why)) {
        ReportMissingOnce(name, why);
        return nullptr;
    }
    // Zero for both sizes keeps the bitmap as it is in the file.
    if (width > 0 || height > 0) ScaleBitmapPixels(&decoded, width, height);
    bitmap->width = decoded.width;
    bitmap->height = decoded.height;
    bitmap->pixels = std::move(decoded.pixels);
    // Ownership passes to the GDI layer, and the caller gets the handle.
    return gdi::AdoptBitmap(std::move(bitmap));
}
