// Reading the resources of the built launcher: the executable loaded as an image
// resource module, raw resource bytes, PNG decoding with GDI+ and a parser of
// extended dialog templates.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/screen.h"

namespace res_test {

// Windows path of the built QorviSolvane.exe (under Wine a Unix path becomes Z:\...).
std::wstring LauncherPath();

// The executable loaded once per process for its resources only.
HMODULE Launcher();

// The bytes of one resource of the Chinese (PRC) language, empty when it is missing.
std::span<const BYTE> ResourceBytes(LPCWSTR type, LPCWSTR name);
inline std::span<const BYTE> ResourceBytes(LPCWSTR type, UINT id) {
    return ResourceBytes(type, MAKEINTRESOURCEW(id));
}

using testing_support::GdiplusSession;

// A decoded image as 32-bit ARGB pixels, plus what GDI+ reported about the file.
struct DecodedImage {
    int width = 0;
    int height = 0;
    Gdiplus::PixelFormat format = 0;
    std::vector<uint32_t> argb; // row by row, top first

    uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
    static unsigned alpha(uint32_t p) { return p >> 24; }
};

// Decodes PNG bytes with GDI+ (GDI+ must be running); nullopt if GDI+ refuses them.
std::optional<DecodedImage> DecodePng(std::span<const BYTE> bytes);

// The colour type byte of a PNG's IHDR chunk (2 RGB, 6 RGBA), or -1 if the bytes are no PNG.
int PngColourType(std::span<const BYTE> bytes);

// One control of a dialog template. Classes given by ordinal are named as their
// predefined class in capitals (0x80 "BUTTON", 0x82 "STATIC", ...).
struct DialogItem {
    DWORD id = 0;
    std::wstring cls;
    std::wstring text;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD extraBytes = 0;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring menu;
    std::wstring cls;
    std::wstring title;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::wstring face;
    std::vector<DialogItem> items;
};

// Parses a DLGTEMPLATEEX; nullopt if the bytes are not one or end too early.
std::optional<DialogTemplate> ParseDialogEx(std::span<const BYTE> bytes);

} // namespace res_test
