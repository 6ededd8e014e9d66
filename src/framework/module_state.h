// The module the framework loads dialogs, bitmaps, icons and PNG images from.
#pragma once

#include <windows.h>

namespace fw {

// The module set last (AfxWinMain sets the application's), else this program's own.
HINSTANCE AfxGetResourceHandle() noexcept;
void AfxSetResourceHandle(HINSTANCE module) noexcept;

} // namespace fw
