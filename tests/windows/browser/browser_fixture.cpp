/*
 * Binds HostDialog's event-sink table, sending BeforeNavigate2 and NavigateComplete2 from control
 * 1000 to its two recording handlers.
 */
#include "browser_fixture.h"

namespace browser_test {

FW_EVENTSINK_MAP(HostDialog, fw::CDialogEx) = {
    fw::sink::Event<kBrowserId, DISPID_BEFORENAVIGATE2, &HostDialog::OnBeforeNavigate2>(),
    fw::sink::Event<kBrowserId, DISPID_NAVIGATECOMPLETE2, &HostDialog::OnNavigateComplete2>(),
};

} // namespace browser_test
