// Bitmap pixels without SDL: our own decoder, which reads the forms the game's
// generated bitmaps take.
#include "bitmap_file.h"

bool DecodeCheckedBitmap(std::vector<uint8_t> bytes, const BmpLayout& layout, BitmapPixels* out, std::string* why) {
    return DecodeUncompressedPixels(bytes, layout, out, why);
}
