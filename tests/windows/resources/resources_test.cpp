// The resources of the built QorviSolvane.exe, read back from the executable itself:
// the inventory, images, dialog templates with the browser's saved state, the
// manifest and the version record.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "framework/handles.h"
#include "resource.h"
#include "resource_reader.h"

using namespace res_test;

namespace {

// The language every expected resource is keyed under; 2052 is 0x0804, the same language the
// version test reads from the translation table.
constexpr WORD kChinesePrc = 2052;
// A string, not an ordinal, so the PNG resources sit under a named type and Key renders that part
// as "PNG" rather than "#n".
const wchar_t* const kPng = L"PNG";
// Browser items in the templates carry this string as their class, which is why
// BrowserItemsStartHidden picks them out by a leading '{'.
const wchar_t* const kWebBrowserClsid = L"{8856F961-340A-11D0-A96B-00C04FD705A2}";

// Builds one inventory key, turning integer ids into "#n" and keeping string names as they are;
// for example RT_GROUP_ICON (14), id 128, language 2052 gives "#14/#128/2052", and the PNG type
// with id 155 gives "PNG/#155/2052".
std::wstring Key(LPCWSTR type, LPCWSTR name, WORD lang) {
    auto part = [](LPCWSTR s) {
        return IS_INTRESOURCE(s) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(s)) : std::wstring(s);
    };
    return part(type) + L"/" + part(name) + L"/" + std::to_wstring(lang);
}

// Converts keys and paths to UTF-8 for gtest messages; the first call, with length -1, only
// measures, and its count includes the terminating null.
std::string Narrow(const std::wstring& w) {
    std::string s(
        static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr)),
        '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), static_cast<int>(s.size()), nullptr, nullptr);
    // Drops the null that the measured length counted, so the string holds only the text.
    s.resize(s.size() - 1);
    return s;
}

// Every (type, name, language) the module holds, as "type/name/lang" with "#n" for numbers.
struct InventoryWalk {
    // Keys collected across the whole walk; being a set, a key reported twice is held once.
    std::set<std::wstring> keys;
    // The type and name currently being enumerated; they are read only while their nested
    // enumeration runs, and Key copies them into a string before the outer enumeration moves on.
    LPCWSTR type = nullptr;
    LPCWSTR name = nullptr;
};

// Innermost callback: one call per language of the current type and name, each adding a full key;
// returning TRUE keeps the enumeration going.
BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR param) {
    auto& walk = *reinterpret_cast<InventoryWalk*>(param);
    walk.keys.insert(Key(walk.type, walk.name, lang));
    return TRUE;
}

// Records the current name before descending, so OnLanguage can pair it with the type that OnType
// stored.
BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    reinterpret_cast<InventoryWalk*>(param)->name = name;
    ::EnumResourceLanguagesW(module, type, name, OnLanguage, param);
    return TRUE;
}

// Outermost callback: stores the type, then walks that type's names, each of which walks its
// languages.
BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR param) {
    reinterpret_cast<InventoryWalk*>(param)->type = type;
    ::EnumResourceNamesW(module, type, OnName, param);
    return TRUE;
}

// Drives the three nested enumerations with one InventoryWalk passed through every callback's
// param, and returns what they collected.
std::set<std::wstring> Inventory(HMODULE module) {
    InventoryWalk walk;
    ::EnumResourceTypesW(module, OnType, reinterpret_cast<LONG_PTR>(&walk));
    return walk.keys;
}

// ---------------------------------------------------------------------------
// The set of resources

TEST(ResourceInventory, HoldsExactlyTheLauncherResourcesAllInChinesePrc) {
    // Every other check reads from this module, so there is no point going on without it.
    ASSERT_NE(Launcher(), nullptr) << "cannot load " << Narrow(LauncherPath());
    std::set<std::wstring> expected;
    // Each dialog template is expected once, under the Chinese (PRC) language.
    for (UINT id : {IDD_LOGIN_SKIN, IDD_GAME, IDD_LOGIN_PAGE, IDD_CONFIRM, IDD_CLEAN_CACHE})
        expected.insert(Key(RT_DIALOG, MAKEINTRESOURCEW(id), kChinesePrc));
    // Only the two templates that hold a browser item carry init data.
    for (UINT id : {IDD_GAME, IDD_LOGIN_PAGE})
        expected.insert(Key(MAKEINTRESOURCEW(RT_DLGINIT_DATA), MAKEINTRESOURCEW(id), kChinesePrc));
    // The PNG ids are plain numbers here, so a renumbered PNG shows up as both missing and
    // unexpected.
    for (UINT id : {155, 160, 162, 164, 166, 167, 168, 169, 170, 171, 175, 176, 189, 1000})
        expected.insert(Key(L"PNG", MAKEINTRESOURCEW(id), kChinesePrc));
    for (UINT id : {136, 141, 177, 187})
        expected.insert(Key(RT_BITMAP, MAKEINTRESOURCEW(id), kChinesePrc));
    // The single icon images are not listed here; they are added below from the group's own
    // directory.
    expected.insert(Key(RT_GROUP_ICON, MAKEINTRESOURCEW(128), kChinesePrc));
    expected.insert(Key(RT_MANIFEST, MAKEINTRESOURCEW(1), kChinesePrc));
    expected.insert(Key(RT_VERSION, MAKEINTRESOURCEW(1), kChinesePrc));

    // The single images of the icon group are named by the group's directory.
    const auto group = ResourceBytes(RT_GROUP_ICON, 128);
    // The group directory begins with a 6-byte header whose last two bytes are the little-endian
    // count of images.
    ASSERT_GE(group.size(), 6u);
    // For example, bytes 4 and 5 holding 3 and 0 give a count of 3.
    const WORD count = static_cast<WORD>(group[4] | group[5] << 8);
    // Each directory entry is 14 bytes, so 3 images make 6 + 42 = 48 bytes; any other size means
    // the parse below would read past the end or leave bytes unread.
    ASSERT_EQ(group.size(), 6u + 14u * count);
    for (WORD i = 0; i < count; ++i) {
        // Entry i starts 6 + 14*i bytes in, so the third entry starts at byte 34.
        const BYTE* entry = group.data() + 6 + 14 * i;
        // The last two bytes of an entry name the RT_ICON resource that holds that image.
        const WORD iconId = static_cast<WORD>(entry[12] | entry[13] << 8);
        expected.insert(Key(RT_ICON, MAKEINTRESOURCEW(iconId), kChinesePrc));
    }

    // Compared in both directions, so a missing resource and an extra one are each reported by
    // key.
    const auto actual = Inventory(Launcher());
    for (const auto& key : expected)
        EXPECT_TRUE(actual.count(key)) << "missing " << Narrow(key);
    for (const auto& key : actual)
        EXPECT_TRUE(expected.count(key)) << "unexpected " << Narrow(key);
}

// ---------------------------------------------------------------------------
// PNG images

struct PngCase {
    // The fields hold the resource id, the expected pixel size, whether the file carries alpha,
    // and whether it is a strip.
    UINT id;
    int width;
    int height;
    bool alpha;
    bool strip; // four faces stacked from top to bottom
};

// Strips with height 120 have faces 30 pixels high; 216 gives faces of 54 and 104 gives faces of
// 26.
constexpr PngCase kPngs[] = {
    {IDR_PNG_LOGIN_FACE, 1334, 725, true, false},
    {IDR_PNG_LOGIN_CLOSE, 54, 216, true, true},
    {IDR_PNG_LOGIN_MIN, 39, 156, true, true},
    {IDR_PNG_BOSS_KEY, 106, 120, false, true},
    {IDR_PNG_CLOSE, 30, 120, false, true},
    {IDR_PNG_FULL_SCREEN, 64, 120, false, true},
    {IDR_PNG_MAXIMIZE, 29, 120, false, true},
    {IDR_PNG_MINIMIZE, 29, 120, false, true},
    {IDR_PNG_REFRESH, 82, 120, false, true},
    {IDR_PNG_SERVER, 61, 120, false, true},
    {IDR_PNG_RESTORE, 29, 120, false, true},
    {IDR_PNG_CLEAR_CACHE, 87, 120, false, true},
    {IDR_PNG_CONFIRM_OK, 74, 104, false, true},
    {IDR_PNG_CONFIRM_CANCEL, 74, 104, false, true},
};

class ResourcePngs : public ::testing::Test {
protected:
    // A fresh GDI+ session for each test, which DecodePng needs to be running.
    GdiplusSession gdiplus;
};

TEST_F(ResourcePngs, DecodeToTheirSizeWithAnAlphaChannelExactlyWhereWanted) {
    // Decoding would fail for every case without GDI+, so the loop is not entered.
    ASSERT_TRUE(gdiplus.ok());
    for (const auto& c : kPngs) {
        SCOPED_TRACE("PNG " + std::to_string(c.id));
        const auto bytes = ResourceBytes(kPng, c.id);
        ASSERT_FALSE(bytes.empty());
        // The PNG header itself must say RGBA (6) for the alpha images and RGB (2) for the rest,
        // independently of how GDI+ reports them.
        EXPECT_EQ(PngColourType(bytes), c.alpha ? 6 : 2) << "IHDR colour type";
        const auto image = DecodePng(bytes);
        ASSERT_TRUE(image.has_value()) << "GDI+ cannot decode it";
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        // The pixel format GDI+ reports must carry alpha exactly when the case expects it.
        EXPECT_EQ(Gdiplus::IsAlphaPixelFormat(image->format) != FALSE, c.alpha);
        if (c.strip) {
            // A strip must split into four faces of equal whole height.
            EXPECT_EQ(image->height % 4, 0) << "four whole faces";
        }
        // An RGB file must decode with every pixel's alpha at 255.
        if (!c.alpha) {
            EXPECT_TRUE(std::all_of(image->argb.begin(), image->argb.end(), [](uint32_t p) {
                return DecodedImage::alpha(p) == 255;
            }));
        }
    }
}

// Partial alpha would blend with the colour key (login buttons) or with black (the face
// under Xvfb) and show a fringe: every pixel is either fully opaque or fully transparent.
TEST_F(ResourcePngs, AlphaImagesHaveOnlyOpaqueAndTransparentPixels) {
    ASSERT_TRUE(gdiplus.ok());
    for (const auto& c : kPngs) {
        if (!c.alpha) continue;
        SCOPED_TRACE("PNG " + std::to_string(c.id));
        const auto image = DecodePng(ResourceBytes(kPng, c.id));
        ASSERT_TRUE(image.has_value());
        // Counters for the three alpha classes, plus visible pixels that have the key colour.
        size_t transparent = 0, opaque = 0, partial = 0, keyColoured = 0;
        for (uint32_t p : image->argb) {
            const unsigned a = DecodedImage::alpha(p);
            (a == 0 ? transparent : a == 255 ? opaque : partial)++;
            // Yellow is the login page window's colour key: such a pixel would be a hole.
            if (a != 0 && (p & 0xFFFFFF) == 0xFFFF00) ++keyColoured;
        }
        // Any partial pixel would blend into a fringe, as the comment above the test says.
        EXPECT_EQ(partial, 0u);
        EXPECT_EQ(keyColoured, 0u);
        // At least one transparent pixel, so the visible shape is not just the full rectangle.
        EXPECT_GT(transparent, 0u) << "the outline is not the rectangle";
        // More than half the pixels opaque; the login face's 1334 × 725 = 967150 pixels need at
        // least 483576 opaque.
        EXPECT_GT(opaque, image->argb.size() / 2);
    }
}

// The faces of a strip are normal, hover, pressed and dimmed; each pair must differ
// visibly, not by a few stray pixels.
TEST_F(ResourcePngs, EveryStripFaceLooksDifferentFromTheOthers) {
    // Only strips are checked; each is split into its four faces, and every one of the 6 pairs is
    // compared.
    ASSERT_TRUE(gdiplus.ok());
    for (const auto& c : kPngs) {
        if (!c.strip) continue;
        const auto image = DecodePng(ResourceBytes(kPng, c.id));
        ASSERT_TRUE(image.has_value());
        // For example, a height of 120 gives faces of 30 rows, starting at rows 0, 30, 60 and 90.
        const int face = image->height / 4;
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) {
                int differing = 0;
                for (int y = 0; y < face; ++y)
                    for (int x = 0; x < image->width; ++x) {
                        // The same pixel position in face a and face b.
                        const uint32_t p = image->at(x, a * face + y), q = image->at(x, b * face + y);
                        int most = 0;
                        // The largest difference over the four 8-bit channels (blue, green, red
                        // and alpha) of the two pixels.
                        for (int shift : {0, 8, 16, 24})
                            most = std::max(most,
                                            std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                                     static_cast<int>((q >> shift) & 0xFF)));
                        // A pixel counts as different only if some channel differs by more than 40
                        // out of 255, so faint noise does not count.
                        if (most > 40) ++differing;
                    }
                // At least 15 such pixels per pair, so two faces that differ in only a few stray
                // pixels still fail.
                EXPECT_GE(differing, 15) << "PNG " << c.id << ": faces " << a << " and " << b;
            }
    }
}

TEST_F(ResourcePngs, LoginFaceFramesAnOpaqueDarkPanelAndTheButtonCorner) {
    ASSERT_TRUE(gdiplus.ok());
    // The face is checked again at its exact size, since the area rectangles below index into it
    // by absolute coordinates.
    const auto face = DecodePng(ResourceBytes(kPng, IDR_PNG_LOGIN_FACE));
    ASSERT_TRUE(face.has_value());
    ASSERT_EQ(face->width, 1334);
    ASSERT_EQ(face->height, 725);

    // All four corners transparent, so the outline is not a rectangle.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{1333, 0}, std::pair{0, 724}, std::pair{1333, 724}})
        EXPECT_EQ(DecodedImage::alpha(face->at(x, y)), 0u) << "corner " << x << "," << y;

    struct Area {
        const char* what;
        int x, y, w, h;
    };
    // Each area must be wholly opaque and dark on average.
    for (const Area& area :
         {Area{"login page panel", 560, 177, 631, 446}, Area{"buttons", 1173, 115, 90, 98}}) {
        size_t notOpaque = 0;
        // The sum of per-pixel luminance, divided by the area's pixel count below.
        double luminance = 0;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x) {
                const uint32_t p = face->at(x, y);
                if (DecodedImage::alpha(p) != 255) ++notOpaque;
                // Luminance is 0.299 R + 0.587 G + 0.114 B, taken from bits 16–23, 8–15 and 0–7 of
                // the ARGB value.
                luminance += 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
            }
        EXPECT_EQ(notOpaque, 0u) << area.what;
        // The mean must stay below 64 out of 255; the panel's sum is divided over 631 × 446 =
        // 281426 pixels.
        EXPECT_LT(luminance / (area.w * area.h), 64.0) << area.what << " is dark";
    }
}

// ---------------------------------------------------------------------------
// Bitmaps and the icon

TEST(ResourceBitmaps, AreTwentyFourBitImagesOfTheirSize) {
    struct Case {
        UINT id;
        LONG width, height;
    };
    // Each case gives a bitmap id and its expected width and height in pixels.
    for (const Case& c : {Case{IDB_TITLE_BAR, 66, 30},
                          Case{IDB_TITLE_IMAGE, 83, 30},
                          Case{IDB_CONFIRM_BACK, 256, 110},
                          Case{IDB_CLEAN_VEIL, 57, 40}}) {
        SCOPED_TRACE("bitmap " + std::to_string(c.id));
        const auto bytes = ResourceBytes(RT_BITMAP, c.id);
        // An RT_BITMAP resource starts directly with the BITMAPINFOHEADER, without a file header.
        ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER));
        // The header is copied out with memcpy, because the resource bytes carry no alignment
        // guarantee for the struct.
        BITMAPINFOHEADER header;
        std::memcpy(&header, bytes.data(), sizeof header);
        // biSize must equal that of a plain BITMAPINFOHEADER, which is also where the pixel rows
        // begin below.
        EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
        EXPECT_EQ(header.biWidth, c.width);
        // A negative height marks rows stored top-down, so only the magnitude is compared.
        EXPECT_EQ(std::abs(header.biHeight), c.height);
        EXPECT_EQ(header.biBitCount, 24);
        // BI_RGB means uncompressed, and a 24-bit uncompressed bitmap has no colour table between
        // header and pixels.
        EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
        // Rows are padded to a multiple of 4 bytes: width 66 gives 198 bytes rounded up to 200,
        // and width 83 gives 249 rounded up to 252.
        const size_t stride = (static_cast<size_t>(c.width) * 3 + 3) & ~size_t{3};
        // The header plus every padded row must fit in the resource.
        EXPECT_GE(bytes.size(), header.biSize + stride * c.height);

        // The loader hands the windows the same size and depth.
        fw::UniqueGdiObject bitmap(::LoadImageW(Launcher(), MAKEINTRESOURCEW(c.id), IMAGE_BITMAP, 0, 0, 0));
        ASSERT_TRUE(bitmap);
        BITMAP info{};
        // GetObjectW returns the number of bytes it wrote, so anything short of a full BITMAP
        // fails here.
        ASSERT_EQ(::GetObjectW(bitmap.get(), sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
    }
}

TEST(ResourceBitmaps, CleanerVeilIsSolidBlack) {
    const auto bytes = ResourceBytes(RT_BITMAP, IDB_CLEAN_VEIL);
    ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes.data(), sizeof header);
    ASSERT_EQ(header.biBitCount, 24);
    // For a width of 57 the row is 171 bytes, padded to 172.
    const size_t stride = (static_cast<size_t>(header.biWidth) * 3 + 3) & ~size_t{3};
    // The pixel rows start right after the header, since there is no colour table.
    const auto pixels = bytes.subspan(header.biSize, stride * std::abs(header.biHeight));
    // Every byte must be zero, padding included.
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](BYTE b) { return b == 0; }));
}

TEST(ResourceIcon, GroupHoldsSixteenThirtyTwoAndFortyEightPixelImages) {
    const auto group = ResourceBytes(RT_GROUP_ICON, IDR_MAINFRAME);
    ASSERT_GE(group.size(), 6u);
    // Bytes 2–3 of the directory hold the resource type, which must be 1 (an icon, not a cursor).
    EXPECT_EQ(group[2] | group[3] << 8, 1) << "an icon directory";
    const int count = group[4] | group[5] << 8;
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::set<int> sizes;
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = group.data() + 6 + 14 * i;
        // The first byte of an entry is the image width in pixels.
        const int size = entry[0];
        sizes.insert(size);
        DWORD bytesInRes;
        // Bytes 8–11 of the entry give the byte size of the RT_ICON resource it names.
        std::memcpy(&bytesInRes, entry + 8, sizeof bytesInRes);
        const WORD iconId = static_cast<WORD>(entry[12] | entry[13] << 8);
        const auto image = ResourceBytes(RT_ICON, iconId);
        // The directory's byte count must match the actual size of that icon's resource.
        ASSERT_EQ(image.size(), bytesInRes) << size << " px";
        // Builds an icon at the entry's own size from the raw icon bytes; TRUE asks for an icon
        // rather than a cursor, and 0x00030000 is the format version the function takes.
        HICON icon = ::CreateIconFromResourceEx(
            const_cast<BYTE*>(image.data()), bytesInRes, TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr) << size << " px";
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        // GetIconInfo creates a colour bitmap and a mask bitmap that the caller must delete; the
        // wrappers delete them while the icon itself is destroyed separately.
        fw::UniqueGdiObject colour(info.hbmColor), mask(info.hbmMask);
        BITMAP bm{};
        ::GetObjectW(colour.get(), sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, size);
        EXPECT_EQ(bm.bmHeight, size);
        ::DestroyIcon(icon);
    }
    // Compared as a set, so all three sizes must appear and no other size may.
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
}

// ---------------------------------------------------------------------------
// Dialog templates
//
// What the windows rely on: the ids the code binds, each item's class, text and styles, the
// order (the initial stacking), the fonts and the windows' own styles. The rectangles are
// left to the screenshots: the windows place and size themselves and their controls when
// they start, so a rectangle here would only repeat the resource script.

struct ExpectedItem {
    // One control as the windows expect it; the fields mirror DialogItem's, apart from the
    // rectangle.
    DWORD id;
    const wchar_t* cls;
    const wchar_t* text;
    DWORD style;
    DWORD exStyle;
};

// The template's own style, fonts and items in their stacking order, compared field by field with
// ParseDialogEx's result.
struct ExpectedDialog {
    UINT id;
    DWORD style;
    DWORD exStyle;
    WORD pointSize;
    WORD weight;
    BYTE charset;
    const wchar_t* face;
    std::vector<ExpectedItem> items;
};

// The style shared by every plain push button in the templates.
constexpr DWORD kCaptionButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// The style shared by the text statics, before the alignment bits each one adds.
constexpr DWORD kTextStatic = WS_CHILD | WS_VISIBLE | WS_GROUP;

// Built once, on first call, into a function-local static; item order matters, because the test
// compares by index.
const std::vector<ExpectedDialog>& ExpectedDialogs() {
    static const std::vector<ExpectedDialog> dialogs = {
        {IDD_LOGIN_SKIN,
         WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK,
         WS_EX_APPWINDOW,
         9,
         0,
         DEFAULT_CHARSET,
         L"MS Shell Dlg",
         {}},
        {IDD_GAME,
         WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK,
         WS_EX_APPWINDOW | WS_EX_TOOLWINDOW,
         8,
         400,
         DEFAULT_CHARSET,
         L"MS Shell Dlg",
         {
             {IDC_BROWSER, kWebBrowserClsid, L"", WS_CHILD | WS_TABSTOP, 0},
             // No SS_NOTIFY: clicks on the title image fall through to the window (drag).
             {IDC_GAME_TITLE, L"STATIC", L"Static", kTextStatic | SS_CENTERIMAGE, 0},
             {IDC_GAME_CLOSE, L"BUTTON", L"X", kCaptionButton, 0},
             {IDC_GAME_MAXIMIZE, L"BUTTON", L"max", kCaptionButton, 0},
             {IDC_GAME_MINIMIZE, L"BUTTON", L"-", kCaptionButton, 0},
             {IDC_GAME_FULL_SCREEN, L"BUTTON", L"full", kCaptionButton, 0},
             {IDC_GAME_BOSS_KEY, L"BUTTON", L"boss", kCaptionButton, 0},
             {IDC_GAME_REFRESH, L"BUTTON", L"refresh", kCaptionButton, 0},
             {IDC_GAME_SERVER, L"BUTTON", L"server", kCaptionButton, 0},
             {IDC_GAME_CLEAR_CACHE, L"BUTTON", L"clean", kCaptionButton, 0},
             {IDC_GAME_RESTORE, L"BUTTON", L"normal", kCaptionButton, 0},
         }},
        {IDD_LOGIN_PAGE,
         WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK,
         0,
         9,
         0,
         DEFAULT_CHARSET,
         L"MS Shell Dlg",
         {
             // Transparent over the key-coloured page window, so the strips' alpha shows it.
             {IDC_LOGIN_CLOSE,
              L"BUTTON",
              L"",
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW | BS_BITMAP | BS_LEFT,
              WS_EX_TRANSPARENT},
             {IDC_LOGIN_MIN,
              L"BUTTON",
              L"",
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW | BS_BITMAP,
              WS_EX_TRANSPARENT},
             {IDC_BROWSER, kWebBrowserClsid, L"", WS_CHILD, 0},
         }},
        {IDD_CONFIRM,
         WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFONT | DS_3DLOOK,
         0,
         10,
         400,
         GB2312_CHARSET,
         L"宋体",
         {
             {IDC_CONFIRM_TITLE, L"STATIC", L"Static", kTextStatic | SS_CENTER, WS_EX_TRANSPARENT},
             {IDC_CONFIRM_OK, L"BUTTON", L"Button1", kCaptionButton, 0},
             {IDC_CONFIRM_CANCEL, L"BUTTON", L"Button2", kCaptionButton, 0},
             {IDC_CONFIRM_TEXT, L"STATIC", L"确定要退出游戏吗？", kTextStatic | SS_CENTER, WS_EX_TRANSPARENT},
         }},
        {IDD_CLEAN_CACHE,
         WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_3DLOOK,
         0,
         10,
         400,
         GB2312_CHARSET,
         L"宋体",
         {
             {IDC_CLEAN_TEXT,
              L"STATIC",
              L"缓存清理中,请稍后(按ESC取消)...",
              kTextStatic | SS_LEFT,
              WS_EX_TRANSPARENT},
             {IDC_CLEAN_FRAME, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 0},
         }},
    };
    return dialogs;
}

TEST(ResourceDialogs, StylesFontsAndTheItemsTheWindowsBind) {
    for (const auto& want : ExpectedDialogs()) {
        SCOPED_TRACE("template " + std::to_string(want.id));
        // An empty span for a missing template also fails here, as ParseDialogEx returns nullopt
        // for bytes that end too early.
        const auto parsed = ParseDialogEx(ResourceBytes(RT_DIALOG, want.id));
        ASSERT_TRUE(parsed.has_value()) << "not an extended dialog template";
        const auto& got = *parsed;
        // Styles are printed in hex, so a wrong flag is readable in the failure.
        EXPECT_EQ(got.style, want.style) << std::hex << got.style;
        EXPECT_EQ(got.exStyle, want.exStyle) << std::hex << got.exStyle;
        // Menu, window class and caption must all be empty in every template.
        EXPECT_TRUE(got.menu.empty());
        EXPECT_TRUE(got.cls.empty());
        EXPECT_TRUE(got.title.empty()) << "no caption text";
        EXPECT_EQ(got.pointSize, want.pointSize);
        EXPECT_EQ(got.weight, want.weight);
        EXPECT_EQ(got.italic, 0);
        EXPECT_EQ(got.charset, want.charset);
        EXPECT_EQ(got.face, want.face);

        // Stops when the counts differ, since the loop below indexes got.items by want's size.
        ASSERT_EQ(got.items.size(), want.items.size());
        for (size_t i = 0; i < want.items.size(); ++i) {
            const auto& w = want.items[i];
            const auto& g = got.items[i];
            SCOPED_TRACE("item " + std::to_string(i) + " (id " + std::to_string(w.id) + ")");
            EXPECT_EQ(g.id, w.id);
            EXPECT_EQ(g.cls, w.cls);
            EXPECT_EQ(g.text, w.text);
            EXPECT_EQ(g.style, w.style) << std::hex << g.style;
            EXPECT_EQ(g.exStyle, w.exStyle) << std::hex << g.exStyle;
            // No item carries creation data.
            EXPECT_EQ(g.extraBytes, 0);
        }
    }
}

// The browsers are the only items that are not shown from the start: their windows
// show them once the first page has arrived.
TEST(ResourceDialogs, BrowserItemsStartHidden) {
    for (UINT id : {IDD_GAME, IDD_LOGIN_PAGE}) {
        const auto parsed = ParseDialogEx(ResourceBytes(RT_DIALOG, id));
        ASSERT_TRUE(parsed.has_value());
        int browsers = 0;
        for (const auto& item : parsed->items) {
            // Only classes given as a CLSID string start with '{', and ordinal classes are named
            // in capitals, so only browser items pass this test.
            if (item.cls.front() != L'{') continue;
            ++browsers;
            EXPECT_EQ(item.id, static_cast<DWORD>(IDC_BROWSER));
            // The visible bit must be clear, while every other item in the expected table has
            // WS_VISIBLE.
            EXPECT_EQ(item.style & WS_VISIBLE, 0u) << "template " << id;
        }
        // Exactly one browser per template.
        EXPECT_EQ(browsers, 1) << "template " << id;
    }
}

// ---------------------------------------------------------------------------
// Saved state of the browser controls

// The record a template's init data must hold: control 1000, load-from-stream,
// 160 bytes of state with the listed values, then the terminating zero.
std::vector<BYTE> ExpectedInitData(DWORD extentCx, DWORD extentCy, DWORD option) {
    // 2 bytes control id, 2 bytes message, 4 bytes length, 160 bytes of state and a 2-byte
    // terminating zero: 170 bytes in all, with unset bytes left zero.
    std::vector<BYTE> data(2 + 2 + 4 + 160 + 2, 0);
    // The helpers copy values in the host's byte order, which on Windows is little-endian, as
    // stored in the resource.
    auto put16 = [&](size_t at, WORD v) { std::memcpy(data.data() + at, &v, 2); };
    auto put32 = [&](size_t at, DWORD v) { std::memcpy(data.data() + at, &v, 4); };
    auto putGuid = [&](size_t at, const GUID& g) { std::memcpy(data.data() + at, &g, 16); };
    put16(0, 1000);
    put16(2, 0x0376);
    put32(4, 160);
    // State offsets are relative to byte 8, so extentCx lands at byte 16 and option at byte 80.
    const size_t s = 8; // start of the state block
    put32(s + 4, 76);
    put32(s + 8, extentCx);
    put32(s + 12, extentCy);
    put32(s + 40, 76);
    put32(s + 52, 1);
    putGuid(s + 56, GUID{0x0057D0E0, 0x3573, 0x11CF, {0xAE, 0x69, 0x08, 0x00, 0x2B, 0x2E, 0x12, 0x62}});
    put32(s + 72, option);
    put32(s + 80, 76);
    putGuid(s + 84, GUID{0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}});
    put32(s + 100, 0x80);
    put32(s + 140, 1);
    return data;
}

TEST(ResourceDialogInit, HoldsTheBrowserStateByteForByte) {
    struct Case {
        UINT id;
        DWORD cx, cy, option;
    };
    // The two templates differ only in the two extents and the option value.
    for (const Case& c : {Case{IDD_GAME, 17515, 8255, 10}, Case{IDD_LOGIN_PAGE, 17224, 12277, 0}}) {
        SCOPED_TRACE("init data " + std::to_string(c.id));
        const auto got = ResourceBytes(MAKEINTRESOURCEW(RT_DLGINIT_DATA), c.id);
        const auto want = ExpectedInitData(c.cx, c.cy, c.option);
        // Equal sizes first, so the byte loop cannot index past the end of got.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(got[i], want[i]) << "byte " << i;
    }
}

// ---------------------------------------------------------------------------
// Manifest and version

// The text of the first element <tag ...> that contains `marker`, or empty.
std::string ElementWith(const std::string& xml, const std::string& tag, const std::string& marker) {
    // Walks each occurrence of "<tag" in turn; a longer tag name with the same prefix also
    // matches, so the marker has to pick the element.
    for (size_t at = xml.find("<" + tag); at != std::string::npos; at = xml.find("<" + tag, at + 1)) {
        // The element ends at the next '>', so its attributes are searched only up to that point.
        const size_t end = xml.find('>', at);
        // Without a closing '>' the search stops and the function returns empty.
        if (end == std::string::npos) break;
        std::string element = xml.substr(at, end - at + 1);
        if (element.find(marker) != std::string::npos) return element;
    }
    return {};
}

TEST(ResourceManifest, AsksForNoElevationDpiAwarenessAndCommonControlsSix) {
    const auto bytes = ResourceBytes(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID);
    ASSERT_FALSE(bytes.empty());
    // The manifest bytes are read as narrow text, with no decoding.
    const std::string xml(bytes.begin(), bytes.end());

    const auto level = ElementWith(xml, "requestedExecutionLevel", "level=");
    EXPECT_NE(level.find("level=\"asInvoker\""), std::string::npos) << level;
    // The text form is matched, so the value must read exactly "true" right before the closing
    // tag.
    EXPECT_NE(xml.find(">true</dpiAware>"), std::string::npos);
    const auto controls = ElementWith(xml, "assemblyIdentity", "Microsoft.Windows.Common-Controls");
    ASSERT_FALSE(controls.empty());
    for (const char* attribute : {"version=\"6.0.0.0\"",
                                  "processorArchitecture=\"*\"",
                                  "publicKeyToken=\"6595b64144ccf1df\"",
                                  "type=\"win32\""})
        EXPECT_NE(controls.find(attribute), std::string::npos) << attribute;

    // The loader accepts it as the executable's activation context and reads the
    // DPI setting from it.
    const std::wstring path = LauncherPath();
    // Asks the loader for an activation context built from the manifest resource with id 1 of the
    // executable file.
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    HANDLE context = ::CreateActCtxW(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
    // The setting's value is read as wide text into a 16-character buffer.
    WCHAR value[16] = {};
    SIZE_T written = 0;
    // A null namespace selects the default settings namespace.
    EXPECT_TRUE(::QueryActCtxSettingsW(0, context, nullptr, L"dpiAware", value, 16, &written));
    EXPECT_STREQ(value, L"true");
    ::ReleaseActCtx(context);
}

TEST(ResourceVersion, IsAChinesePrcRecordNamingTheProduct) {
    const std::wstring path = LauncherPath();
    DWORD ignored = 0;
    // A size of zero means the file has no version record, or it cannot be read.
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    // The translation value is an array of language and code page pairs.
    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(
        info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    // Exactly one pair: one translation only.
    ASSERT_EQ(length, sizeof(Translation));
    // 0x0804 is 2052, the same language as kChinesePrc; code page 1200 is UTF-16.
    EXPECT_EQ(translation->language, 0x0804);
    EXPECT_EQ(translation->codePage, 1200);

    for (auto [field, expected] :
         {std::pair{L"ProductName", L"QorviSolvane"}, std::pair{L"OriginalFilename", L"QorviSolvane.exe"}}) {
        wchar_t* text = nullptr;
        // The string table's name is that language and code page in hex: 0804 followed by 04b0
        // (1200).
        const std::wstring query = std::wstring(L"\\StringFileInfo\\080404b0\\") + field;
        ASSERT_TRUE(::VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
            << Narrow(field);
        EXPECT_STREQ(text, expected);
    }
}

} // namespace
