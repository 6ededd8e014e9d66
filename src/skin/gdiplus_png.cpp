#include "skin/gdiplus_png.h"

#include <cstring>
#include <utility>

#include "framework/handles.h"
#include "skin/gdiplus_new.h"
#include "skin/global_memory.h"

namespace {

constexpr const wchar_t* kPngType = L"PNG";

} // namespace

CGdiPlusPngResource::~CGdiPlusPngResource() { Empty(); }

void CGdiPlusPngResource::Empty() noexcept {
    m_pImage.reset();
    if (m_hBuffer) {
        ::GlobalUnlock(m_hBuffer.get());
        m_hBuffer.reset();
    }
}

bool CGdiPlusPngResource::LoadFromResource(UINT id, HINSTANCE module) {
    Empty();
    HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(id), kPngType);
    if (!res) return false;
    const DWORD size = ::SizeofResource(module, res);
    if (size == 0) return false;
    HGLOBAL resData = ::LoadResource(module, res);
    const void* bytes = resData ? ::LockResource(resData) : nullptr;
    if (!bytes) return false;

    // Declared in the order that unwinds a failure as image, lock, block.
    skin::UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!block) return false;
    skin::GlobalLockGuard lock(block.get());
    if (!lock.data()) return false;
    std::memcpy(lock.data(), bytes, size);

    fw::ComPtr<IStream> stream;
    if (::CreateStreamOnHGlobal(block.get(), FALSE, stream.put()) != S_OK) return false;
    std::unique_ptr<Gdiplus::Image> image(skin::GdiplusNew<Gdiplus::Image>(stream.get()));
    stream.reset(); // GDI+ keeps its own reference
    if (!image) return false;
    if (image->GetLastStatus() != Gdiplus::Ok) return false;

    lock.release();
    m_hBuffer = std::move(block);
    m_pImage = std::move(image);
    return true;
}

std::unique_ptr<Gdiplus::Image> LoadPngImage(HINSTANCE module, UINT id) {
    HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(id & 0xFFFF), kPngType);
    if (!res) return nullptr;
    const DWORD size = ::SizeofResource(module, res);
    HGLOBAL resData = ::LoadResource(module, res);
    if (!resData) return nullptr;
    skin::UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!block) return nullptr;
    {
        const void* bytes = ::LockResource(resData);
        skin::GlobalLockGuard lock(block.get());
        if (!bytes || !lock.data()) return nullptr;
        std::memcpy(lock.data(), bytes, size);
    }
    fw::ComPtr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(block.get(), TRUE, stream.put()))) return nullptr;
    block.release(); // freed with the stream's last reference, which the image holds
    // The load status is not looked at: an undecodable resource gives a zero-sized image.
    return std::unique_ptr<Gdiplus::Image>(skin::GdiplusNew<Gdiplus::Image>(stream.get()));
}

int ImageWidth(Gdiplus::Image* image) noexcept { return image ? static_cast<int>(image->GetWidth()) : 0; }
int ImageHeight(Gdiplus::Image* image) noexcept { return image ? static_cast<int>(image->GetHeight()) : 0; }
