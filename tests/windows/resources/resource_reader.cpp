#include "resource_reader.h"

#include <shlwapi.h>

#include <cstring>
#include <memory>

#include "framework/handles.h"

namespace res_test {

namespace {

// Language under which ResourceBytes looks up every resource.
constexpr WORD kChinesePrc = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

// Reads little-endian values from a byte range and remembers whether it ran past the end.
class Reader {
public:
    explicit Reader(std::span<const BYTE> bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    size_t offset() const { return m_at; }

    // Copies sizeof(T) bytes with memcpy, so unaligned offsets are fine. On a short read it
    // returns a zero value, moves the position to the end and clears m_ok, so every later read
    // also fails. For example, with 3 bytes left, get<DWORD> returns 0.
    template <typename T> T get() {
        T value{};
        if (m_at + sizeof(T) > m_bytes.size()) {
            m_ok = false;
            m_at = m_bytes.size();
            return value;
        }
        std::memcpy(&value, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }

    // A zero-terminated UTF-16 string.
    std::wstring text() {
        std::wstring s;
        for (;;) {
            // Stops at the terminator or at the end of the bytes. A string cut short returns what
            // was read and leaves ok() false.
            const auto c = get<WCHAR>();
            if (!m_ok || c == 0) return s;
            s.push_back(c);
        }
    }

    // sz_Or_Ord: empty, an ordinal (written "#<n>" unless it names a predefined class) or a string.
    std::wstring nameOrOrdinal(bool isClass) {
        // 0x0000 means none. 0xFFFF is followed by a 16-bit ordinal; for a class, ordinals 0x80 to
        // 0x85 map to the six predefined names, so 0x82 gives STATIC. Any other first word is the
        // first character of a string, so the reader steps back to include it.
        const auto first = get<WORD>();
        if (first == 0x0000) return {};
        if (first == 0xFFFF) {
            const auto ordinal = get<WORD>();
            if (isClass) {
                static constexpr const wchar_t* kPredefined[] = {
                    L"BUTTON", L"EDIT", L"STATIC", L"LISTBOX", L"SCROLLBAR", L"COMBOBOX"};
                if (ordinal >= 0x80 && ordinal <= 0x85) return kPredefined[ordinal - 0x80];
            }
            return L"#" + std::to_wstring(ordinal);
        }
        m_at -= sizeof(WORD);
        return text();
    }

    // Items start on 4-byte boundaries counted from the start of the span: offset 37 becomes
    // (37+3)&~3 = 40, and 40 stays 40.
    void alignTo4() { m_at = (m_at + 3) & ~size_t{3}; }
    // Unlike get, skip still advances past the end; the bounds check in get then fails any further
    // read.
    void skip(size_t n) {
        if (m_at + n > m_bytes.size()) m_ok = false;
        m_at += n;
    }

private:
    std::span<const BYTE> m_bytes;
    size_t m_at = 0;
    bool m_ok = true;
};

// ASCII-only upper-casing, so class names compare alike whatever case the template used.
std::wstring Upper(std::wstring s) {
    for (auto& c : s)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return s;
}

struct GdipBitmapDeleter {
    void operator()(Gdiplus::GpBitmap* bitmap) const { Gdiplus::DllExports::GdipDisposeImage(bitmap); }
};

struct ComRelease {
    void operator()(IUnknown* p) const { p->Release(); }
};

} // namespace

// Converts the UTF-8 build-time path to UTF-16 in two passes. The first pass sizes the buffer,
// terminator included, and the resize then drops the terminator. Forward slashes become
// backslashes, and a path starting with a backslash gets Z: in front so a Unix-style absolute path
// reads as a Wine drive path.
std::wstring LauncherPath() {
    const std::string utf8 = LAUNCHER_EXE_PATH;
    std::wstring path(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, path.data(), static_cast<int>(path.size()));
    path.resize(path.size() - 1);
    for (auto& c : path)
        if (c == L'/') c = L'\\';
    if (!path.empty() && path.front() == L'\\') path.insert(0, L"Z:");
    return path;
}

// Loaded on the first call and kept until the process ends; a null handle is kept too, so a failed
// load is not retried.
HMODULE Launcher() {
    static fw::UniqueModule module(::LoadLibraryExW(
        LauncherPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    return module.get();
}

std::span<const BYTE> ResourceBytes(LPCWSTR type, LPCWSTR name) {
    HMODULE module = Launcher();
    if (!module) return {};
    HRSRC info = ::FindResourceExW(module, type, name, kChinesePrc);
    if (!info) return {};
    HGLOBAL loaded = ::LoadResource(module, info);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data) return {};
    // The span points into the mapped module and stays valid while Launcher's static holds it.
    return {static_cast<const BYTE*>(data), ::SizeofResource(module, info)};
}

// Wraps the bytes in a memory stream for GDI+ and records the width, the height and the file's own
// pixel format. It then locks the whole image converted to 32bpp ARGB and copies it row by row,
// because Stride may differ from width times 4. The flat GDI+ calls need GDI+ to have been
// started.
std::optional<DecodedImage> DecodePng(std::span<const BYTE> bytes) {
    std::unique_ptr<IStream, ComRelease> stream(
        ::SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
    if (!stream) return std::nullopt;
    Gdiplus::GpBitmap* raw = nullptr;
    if (Gdiplus::DllExports::GdipCreateBitmapFromStream(stream.get(), &raw) != Gdiplus::Ok || !raw)
        return std::nullopt;
    std::unique_ptr<Gdiplus::GpBitmap, GdipBitmapDeleter> bitmap(raw);

    DecodedImage image;
    UINT width = 0, height = 0;
    Gdiplus::DllExports::GdipGetImageWidth(bitmap.get(), &width);
    Gdiplus::DllExports::GdipGetImageHeight(bitmap.get(), &height);
    Gdiplus::DllExports::GdipGetImagePixelFormat(bitmap.get(), &image.format);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);

    Gdiplus::Rect all(0, 0, image.width, image.height);
    Gdiplus::BitmapData data{};
    if (Gdiplus::DllExports::GdipBitmapLockBits(
            bitmap.get(), &all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return std::nullopt;
    // A 3 by 2 image gives 6 pixels; row y starts at y*width in argb and at y*Stride in the locked
    // data.
    image.argb.resize(static_cast<size_t>(width) * height);
    for (UINT y = 0; y < height; ++y)
        std::memcpy(image.argb.data() + static_cast<size_t>(y) * width,
                    static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    width * sizeof(uint32_t));
    Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap.get(), &data);
    return image;
}

int PngColourType(std::span<const BYTE> bytes) {
    // Returns -1 unless the bytes start with the PNG signature and the first chunk is IHDR. The
    // colour type sits at offset 8+4+4+4+4+1 = 25: signature, length, type, width, height and bit
    // depth come before it.
    static constexpr BYTE kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, then the IHDR chunk: length, "IHDR", width, height, bit depth, colour type.
    if (bytes.size() < 26 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return -1;
    return bytes[25];
}

std::optional<DialogTemplate> ParseDialogEx(std::span<const BYTE> bytes) {
    Reader r(bytes);
    // A DLGTEMPLATEEX starts with version 1 and signature 0xFFFF; anything else is refused.
    if (r.get<WORD>() != 1 || r.get<WORD>() != 0xFFFF) return std::nullopt;
    DialogTemplate t;
    r.get<DWORD>(); // help id
    t.exStyle = r.get<DWORD>();
    t.style = r.get<DWORD>();
    const auto count = r.get<WORD>();
    t.x = r.get<short>();
    t.y = r.get<short>();
    t.cx = r.get<short>();
    t.cy = r.get<short>();
    t.menu = r.nameOrOrdinal(false);
    t.cls = r.nameOrOrdinal(false);
    t.title = r.text();
    // The font block is present only when the style asks for a font.
    if (t.style & (DS_SETFONT | DS_SHELLFONT)) {
        t.pointSize = r.get<WORD>();
        t.weight = r.get<WORD>();
        t.italic = r.get<BYTE>();
        t.charset = r.get<BYTE>();
        t.face = r.text();
    }
    // Stops early once a read has failed. Because the count comes from the header, a truncated
    // template still ends in nullopt below.
    for (WORD i = 0; i < count && r.ok(); ++i) {
        r.alignTo4();
        DialogItem item;
        r.get<DWORD>(); // help id
        item.exStyle = r.get<DWORD>();
        item.style = r.get<DWORD>();
        item.x = r.get<short>();
        item.y = r.get<short>();
        item.cx = r.get<short>();
        item.cy = r.get<short>();
        item.id = r.get<DWORD>();
        item.cls = Upper(r.nameOrOrdinal(true));
        item.text = r.nameOrOrdinal(false);
        // Size of the creation data after the item, which is skipped unread.
        item.extraBytes = r.get<WORD>();
        r.skip(item.extraBytes);
        t.items.push_back(std::move(item));
    }
    if (!r.ok()) return std::nullopt;
    return t;
}

} // namespace res_test
