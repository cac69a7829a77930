// GDI stand-in: device contexts on bitmaps and on DirectDraw surfaces,
// stretched bitmap copies and text in the default font.
#pragma once

#include "win_types.h"

// GetObjectA fills this only if its size argument covers the whole struct; bmType and bmBits come
// back zero.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

#define SRCCOPY 0x00CC0020u
#define TRANSPARENT 1
#define OPAQUE 2
#define BLACK_BRUSH 4
#define CLR_INVALID 0xFFFFFFFFu

// Red is the lowest byte, the reverse of the 0x00RRGGBB used in decoded pictures: RGB(255, 128, 0)
// is 0x000080FF. The BYTE casts keep just the low eight bits of each argument.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | (((WORD)(BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))

HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectA(HGDIOBJ object, int size, LPVOID out);
HGDIOBJ GetStockObject(int which);
BOOL StretchBlt(HDC dest, int destX, int destY, int destWidth, int destHeight, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop);
COLORREF SetTextColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
