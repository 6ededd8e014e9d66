/*
 * Returns a view into the caller's path after its last separator, so the path must outlive it.
 */
#include "browser/executable_name.h"

namespace browser {

std::wstring_view ExecutableFileName(std::wstring_view modulePath) {
    const std::size_t separator = modulePath.find_last_of(L"\\/");
    return separator == std::wstring_view::npos ? modulePath : modulePath.substr(separator + 1);
}

} // namespace browser
