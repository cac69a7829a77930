#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bitmap_file.h"
#include "data_path.h"
#include "file_path.h"
#include "gdi_objects.h"
#include "host.h"
#include "text_fields.h"
#include "win_user.h"
#include "win_user_parts.h"

// LoadImageA: the game's bitmaps, decoded from its data files, and the
// sprites kept so that the same file is decoded once.

namespace {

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
        return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs &&
               changedNs == other.changedNs;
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

// Several records load the same bitmap; a missing file is worth one line, not
// twenty. Each run of the game creates its own main window and says it again.
void ReportMissingOnce(const std::string& name, const std::string& why) {
    if (g_reportedMissing.insert(name).second) host::ReportProblem(ShownName(HostPath(name)) + ": " + why);
}

}  // namespace

void ForgetLoadedImages() {
    g_reportedMissing.clear();
    g_pictureCache.clear();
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
