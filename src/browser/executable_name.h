// The file name part of a module path, without Windows: the name the launcher registers
// its browser settings under.
#pragma once

#include <string_view>

namespace browser {

// "C:\Games\QorviSolvane.exe" -> "QorviSolvane.exe": what follows the last "\" or "/"
// (the whole path when there is neither); empty when the path ends in a separator.
std::wstring_view ExecutableFileName(std::wstring_view modulePath);

} // namespace browser
