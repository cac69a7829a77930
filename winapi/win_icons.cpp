#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bitmap_file.h"
#include "data_path.h"
#include "file_path.h"
#include "host.h"
#include "text_fields.h"
#include "win_user.h"
#include "win_user_parts.h"

// LoadIconA and LoadCursorA: the window's icons, decoded from the data files.

namespace {

std::vector<std::unique_ptr<HICON__>> g_icons;

}  // namespace

HICON LoadIconA(HINSTANCE, LPCSTR name) {
    // The executable's icon resources are generated files: "icons\icon<N>.bmp".
    if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
    std::string file = "icons\\icon" + std::to_string(reinterpret_cast<uintptr_t>(name)) + ".bmp";
    std::string path = ResolveDataPath(file.c_str());
    if (path.empty()) {
        if (!ReportDataAbsent(file.c_str())) host::ReportProblem(ShownName(HostPath(file)) + ": no such icon file");
        return nullptr;
    }
    std::string why;
    auto icon = std::make_unique<HICON__>();
    // A window manager takes only so large an icon, and X refuses the window
    // property a huge one needs: the game goes on without it.
    if (!DecodeBitmapFile(path, PictureKind::Icon, &icon->image, &why)) {
        host::ReportProblem(ShownName(HostPath(file)) + ": " + why);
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
