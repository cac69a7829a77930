#include "win_user.h"

#include <sys/stat.h>

#include <algorithm>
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
#include "seam.h"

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
std::vector<std::unique_ptr<HWND__>> g_windows;
std::deque<MSG> g_queue;
bool g_quitPosted = false;
int g_quitCode = 0;
int g_cursorCount = 0;
std::vector<std::unique_ptr<HICON__>> g_icons;
std::set<std::string> g_reportedMissing;

// A file as it stood when it was decoded; one changed or replaced since has
// another identity and is decoded anew.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    int64_t modifiedNs;
    int64_t changedNs;
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
};

struct CachedPicture {
    std::string path;
    FileIdentity identity;
    std::shared_ptr<const DecodedPicture> image;
};

// Every saucer loads the same three sprites: the start-up decodes each once.
// The newest few decoded sprites are kept, up to a few sprites of the largest
// size, and forgotten when a slide is loaded or the next main window opens.
constexpr size_t kPictureCacheBytes = 16u << 20;
std::vector<CachedPicture> g_pictureCache;  // oldest first

bool IdentityOf(const std::string& path, FileIdentity* identity) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    *identity = {info.st_dev, info.st_ino, info.st_size,
                 int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                 int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
    return true;
}

size_t PictureBytes(const DecodedPicture& image) { return image.picture.pixels.size() * sizeof(uint32_t); }

std::shared_ptr<const DecodedPicture> CachedSprite(const std::string& path, const FileIdentity& identity) {
    for (auto it = g_pictureCache.begin(); it != g_pictureCache.end(); ++it) {
        if (it->path != path || !(it->identity == identity)) continue;
        std::rotate(it, it + 1, g_pictureCache.end());
        return g_pictureCache.back().image;
    }
    return nullptr;
}

void RememberSprite(const std::string& path, const FileIdentity& identity,
                    std::shared_ptr<const DecodedPicture> image) {
    if (PictureBytes(*image) > kPictureCacheBytes) return;
    g_pictureCache.push_back({path, identity, std::move(image)});
    size_t total = 0;
    for (const CachedPicture& cached : g_pictureCache) total += PictureBytes(*cached.image);
    while (total > kPictureCacheBytes) {
        total -= PictureBytes(*g_pictureCache.front().image);
        g_pictureCache.erase(g_pictureCache.begin());
    }
}

// The title's slides are the only pictures the game shows across the whole
// screen; every other bitmap it loads is a sprite drawn at its own size.
PictureKind KindOfBitmap(std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    static const char* const kSlides[] = {"bitmaps\\background.bmp", "bitmaps\\background2.bmp",
                                          "bitmaps\\background3.bmp", "bitmaps\\background4.bmp"};
    for (const char* slide : kSlides)
        if (name == slide) return PictureKind::Slide;
    return PictureKind::Sprite;
}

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
    const WindowClass* found = nullptr;
    for (const auto& wc : g_classes)
        if (wc.name == className) found = &wc;
    if (found == nullptr) return nullptr;

    g_reportedMissing.clear();
    g_pictureCache.clear();
    auto window = std::make_unique<HWND__>();
    window->procedure = found->procedure;
    window->caption = caption ? caption : "";
    HWND hwnd = window.get();
    g_windows.push_back(std::move(window));

    host::IconImage icon{};
    const host::IconImage* iconPointer = nullptr;
    if (found->icon != nullptr) {
        icon = {found->icon->image.width, found->icon->image.height,
                found->icon->image.pixels.data()};
        iconPointer = &icon;
    }
    host::CreateMainWindow(hwnd->caption.c_str(), width, height, iconPointer);
    hwnd->procedure(hwnd, WM_CREATE, 0, 0);
    return hwnd;
}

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

BOOL PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT removeFlags) {
    host::PumpEvents();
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
            g_quitPosted = false;
            seam::NoteQuit();
        }
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr || !IsLiveWindow(msg->hwnd)) return 0;
    return msg->hwnd->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsLiveWindow(hwnd)) return 0;
    return hwnd->procedure(hwnd, message, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_queue.push_back(MSG{hwnd, message, wParam, lParam, host::NowMs(), {0, 0}});
    return TRUE;
}

int PendingMessageCount() { return int(g_queue.size()); }

void PostQuitMessage(int exitCode) {
    g_quitPosted = true;
    g_quitCode = exitCode;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

int ShowCursor(BOOL show) {
    g_cursorCount += show ? 1 : -1;
    host::SetCursorVisible(g_cursorCount >= 0);
    return g_cursorCount;
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
    // The executable's icon resources are generated files: "icons\icon<N>.bmp".
    if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
    std::string file = "icons\\icon" + std::to_string(reinterpret_cast<uintptr_t>(name)) + ".bmp";
    std::string path = ResolveDataPath(file.c_str());
    if (path.empty()) {
        if (!ReportDataAbsent(file.c_str())) host::ReportProblem(file + ": no such icon file");
        return nullptr;
    }
    std::string why;
    auto icon = std::make_unique<HICON__>();
    // A window manager takes only so large an icon, and X refuses the window
    // property a huge one needs: the game goes on without it.
    if (!DecodeBitmapFile(path, PictureKind::Icon, &icon->image, &why)) {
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
    std::fprintf(stderr, "%s: %s\n", shownCaption, shownText);
    std::fflush(stderr);
    return host::ShowMessageBox(shownCaption, shownText);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
    if (type != IMAGE_BITMAP || name == nullptr || IS_INTRESOURCE(name)) return nullptr;
    // The executable carries no bitmap resources, so only file loads can succeed.
    if (!(flags & LR_LOADFROMFILE) || instance != nullptr) return nullptr;
    const PictureKind kind = KindOfBitmap(name);
    const PictureLimits limits = LimitsOf(kind);
    if (width < 0 || height < 0 || width > limits.maxSide || height > limits.maxSide) return nullptr;

    std::string path = ResolveDataPath(name);
    if (path.empty()) {
        if (!ReportDataAbsent(name)) ReportMissingOnce(name, "no such bitmap file");
        return nullptr;
    }
    // A slide is decoded once, and it is the largest picture there is: the
    // sprites kept for reuse make room for it.
    if (kind == PictureKind::Slide) g_pictureCache.clear();
    FileIdentity identity{};
    const bool identified = kind == PictureKind::Sprite && IdentityOf(path, &identity);
    std::shared_ptr<const DecodedPicture> image = identified ? CachedSprite(path, identity) : nullptr;
    if (image == nullptr) {
        auto decoded = std::make_shared<DecodedPicture>();
        std::string why;
        if (!DecodeBitmapFile(path, kind, &decoded->picture, &why)) {
            ReportMissingOnce(name, why);
            return nullptr;
        }
        image = decoded;
        if (identified) RememberSprite(path, identity, image);
    }
    if ((width > 0 && width != image->picture.width) || (height > 0 && height != image->picture.height)) {
        auto scaled = std::make_shared<DecodedPicture>();
        scaled->picture = image->picture;
        ScaleBitmapPixels(&scaled->picture, width, height);
        image = scaled;
    }
    auto bitmap = std::make_unique<HBITMAP__>();
    bitmap->width = image->picture.width;
    bitmap->height = image->picture.height;
    bitmap->image = std::move(image);
    return gdi::AdoptBitmap(std::move(bitmap));
}
