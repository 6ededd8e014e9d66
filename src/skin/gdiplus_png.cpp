#include "skin/gdiplus_png.h"

#include <cstring>
#include <utility>

#include "framework/handles.h"
#include "framework/resource_bytes.h"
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
    const std::span<const BYTE> bytes = fw::ResourceBytes(module, kPngType, id);
    if (bytes.empty()) return false;
    const std::size_t size = bytes.size();

    // Declared in the order that unwinds a failure as image, lock, block.
    skin::UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!block) return false;
    skin::GlobalLockGuard lock(block.get());
    if (!lock.data()) return false;
    std::memcpy(lock.data(), bytes.data(), size);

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
    const std::span<const BYTE> bytes = fw::ResourceBytes(module, kPngType, id & 0xFFFF);
    if (!bytes.data()) return nullptr;
    skin::UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!block) return nullptr;
    {
        skin::GlobalLockGuard lock(block.get());
        if (!lock.data()) return nullptr;
        std::memcpy(lock.data(), bytes.data(), bytes.size());
    }
    fw::ComPtr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(block.get(), TRUE, stream.put()))) return nullptr;
    block.release(); // freed with the stream's last reference, which the image holds
    // The load status is not looked at: an undecodable resource gives a zero-sized image.
    return std::unique_ptr<Gdiplus::Image>(skin::GdiplusNew<Gdiplus::Image>(stream.get()));
}

int ImageWidth(Gdiplus::Image* image) noexcept { return image ? static_cast<int>(image->GetWidth()) : 0; }
int ImageHeight(Gdiplus::Image* image) noexcept { return image ? static_cast<int>(image->GetHeight()) : 0; }
