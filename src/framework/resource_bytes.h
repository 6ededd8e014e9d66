// The bytes of a resource of a loaded module, as the loader maps them: valid while the
// module stays loaded, never to be written or freed.
#pragma once

#include <windows.h>

#include <span>

namespace fw {

// Resource `id` of `type` (a MAKEINTRESOURCE value or a name such as L"PNG") in `module`;
// a null span when the module has no such resource.
std::span<const BYTE> ResourceBytes(HINSTANCE module, const wchar_t* type, UINT id) noexcept;

} // namespace fw
