/*
 * Keeps window classes, windows and posted messages in globals and drives the host's main window
 * from them. A class must be registered before a window can be created from it. PeekMessageA pumps
 * the host, queues its close requests as WM_CLOSE and hands messages out in order;
 * DispatchMessageA passes them to the window's procedure. A WM_CLOSE that ends in DefWindowProcA
 * destroys the window, while quitting is a separate flag, set by PostQuitMessage.
 */
#include "win_user.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host.h"
#include "seam.h"
#include "win_user_parts.h"

struct HWND__ {
    WNDPROC procedure;
    std::string caption;
};

namespace {

struct WindowClass {
    std::string name;
    WNDPROC procedure;
    HICON icon;
};

std::vector<WindowClass> g_classes;
std::vector<std::unique_ptr<HWND__>> g_windows;
std::deque<MSG> g_queue;
bool g_quitPosted = false;
int g_quitCode = 0;
int g_cursorCount = 0;

// Compares addresses without reading through the handle, so a stale one can be tested.
bool IsLiveWindow(HWND hwnd) {
    for (const auto& window : g_windows)
        if (window.get() == hwnd) return true;
    return false;
}

HWND MainWindow() { return g_windows.empty() ? nullptr : g_windows.front().get(); }

}  // namespace

WORD RegisterClassExA(const WNDCLASSEXA* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) return 0;
    for (const auto& existing : g_classes)
        if (existing.name == wc->lpszClassName) return 0;
    g_classes.push_back({wc->lpszClassName, wc->lpfnWndProc, wc->hIcon});
    // The atom is the class's position counted from 1, which leaves 0 to mean failure.
    return static_cast<WORD>(g_classes.size());
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR caption, DWORD, int, int, int width, int height, HWND, HMENU,
                     HINSTANCE, LPVOID) {
    if (className == nullptr) return nullptr;
    const WindowClass* found = nullptr;
    for (const auto& wc : g_classes)
        if (wc.name == className) found = &wc;
    if (found == nullptr) return nullptr;

    ForgetLoadedImages();
    auto window = std::make_unique<HWND__>();
    window->procedure = found->procedure;
    window->caption = caption ? caption : "";
    HWND hwnd = window.get();
    // Listed before WM_CREATE is sent, or calls the procedure makes with its own handle would be
    // refused.
    g_windows.push_back(std::move(window));

    host::IconImage icon{};
    const host::IconImage* iconPointer = nullptr;
    if (found->icon != nullptr) {
        icon = {found->icon->image.width, found->icon->image.height, found->icon->image.pixels.data()};
        iconPointer = &icon;
    }
    host::CreateMainWindow(hwnd->caption.c_str(), width, height, iconPointer);
    hwnd->procedure(hwnd, WM_CREATE, 0, 0);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    if (!IsLiveWindow(hwnd)) return FALSE;
    // Sent while the window is still listed, so the procedure can go on using the handle.
    hwnd->procedure(hwnd, WM_DESTROY, 0, 0);
    // Searched only now, because the procedure may have opened or closed windows and so
    // invalidated an earlier iterator.
    for (auto it = g_windows.begin(); it != g_windows.end(); ++it) {
        if (it->get() == hwnd) {
            g_windows.erase(it);
            break;
        }
    }
    host::DestroyMainWindow();
    return TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT removeFlags) {
    host::PumpEvents();
    // Requests are taken even when no window is open, and are then dropped.
    while (host::TakeCloseRequest())
        if (HWND main = MainWindow()) PostMessageA(main, WM_CLOSE, 0, 0);

    if (!g_queue.empty()) {
        *msg = g_queue.front();
        if (removeFlags & PM_REMOVE) g_queue.pop_front();
        return TRUE;
    }
    // As on Windows, the quit message comes once the queue has drained.
    if (g_quitPosted) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, host::NowMs(), {0, 0}};
        if (removeFlags & PM_REMOVE) {
            // Only a removing call consumes the quit; after a mere peek it is reported again.
            g_quitPosted = false;
            seam::NoteQuit();
        }
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
    // Messages that outlive their window are dropped here, since PostMessageA does not check the
    // handle.
    if (msg == nullptr || !IsLiveWindow(msg->hwnd)) return 0;
    return msg->hwnd->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsLiveWindow(hwnd)) return 0;
    // Runs the procedure at once, ahead of anything still in the queue.
    return hwnd->procedure(hwnd, message, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_queue.push_back(MSG{hwnd, message, wParam, lParam, host::NowMs(), {0, 0}});
    return TRUE;
}

int PendingMessageCount() { return int(g_queue.size()); }

void PostQuitMessage(int exitCode) {
    // A second call before delivery replaces the exit code and still yields one WM_QUIT.
    g_quitPosted = true;
    g_quitCode = exitCode;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

int ShowCursor(BOOL show) {
    // Calls add up: after two hides the count is -2, and it takes two shows to reach 0 and make
    // the cursor visible.
    g_cursorCount += show ? 1 : -1;
    host::SetCursorVisible(g_cursorCount >= 0);
    return g_cursorCount;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    // Passing null for %s is undefined, so null texts become empty ones.
    const char* shownText = text ? text : "";
    const char* shownCaption = caption ? caption : "";
    std::fprintf(stderr, "%s: %s\n", shownCaption, shownText);
    std::fflush(stderr);
    return host::ShowMessageBox(shownCaption, shownText);
}
