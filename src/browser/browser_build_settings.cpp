// The browser settings this build was made with. The build passes them to this file
// alone, so a change rebuilds one file, and a test program can link its own copy of it
// compiled with other values (this file defines nothing else, so the library's copy is
// then not linked).
#include "browser/browser_features.h"

#ifndef LAUNCHER_QUIET_NAVIGATION
#error "LAUNCHER_QUIET_NAVIGATION (0 or 1) is set by the build"
#endif

namespace browser {

BrowserFeatureSettings BuiltBrowserFeatureSettings() {
    BrowserFeatureSettings settings;
#ifdef LAUNCHER_DOCUMENT_MODE
    static_assert(LAUNCHER_DOCUMENT_MODE <= 0xFFFFFFFFull, "LAUNCHER_DOCUMENT_MODE must fit in a DWORD");
    settings.documentMode = static_cast<DWORD>(LAUNCHER_DOCUMENT_MODE);
#endif
    settings.quietNavigation = LAUNCHER_QUIET_NAVIGATION != 0;
    return settings;
}

} // namespace browser
