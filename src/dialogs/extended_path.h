// Paths the system takes as they are: the "\\?\" form of an absolute path.
#pragma once

#include <string>

namespace clean {

// `path` in the form Win32 passes to the file system unchanged, so that names ending in
// a dot or a space keep them and paths past MAX_PATH work: "C:\a" becomes "\\?\C:\a",
// "\\server\share\a" becomes "\\?\UNC\server\share\a". Separators are made backslashes,
// repeated ones merged, "." and ".." names resolved and a trailing separator dropped
// (none of which the system would do for this form). A path already in a device form
// ("\\?\", "\\.\", "\??\") and one that is not absolute (relative, "\a", "C:a") is
// returned as it is.
std::wstring ExtendedLengthPath(const std::wstring& path);

} // namespace clean
