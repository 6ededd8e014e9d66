#include "framework/resource_bytes.h"

namespace fw {

std::span<const BYTE> ResourceBytes(HINSTANCE module, const wchar_t* type, UINT id) noexcept {
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
    HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
    const auto* bytes = static_cast<const BYTE*>(loaded ? ::LockResource(loaded) : nullptr);
    if (!bytes) return {};
    return {bytes, ::SizeofResource(module, resource)};
}

} // namespace fw
