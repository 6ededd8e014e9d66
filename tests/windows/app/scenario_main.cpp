// The launcher's own start-up and shut-down, with one scenario played from inside
// the login window's modal run (chosen by the command line):
//   quit-nested   a modal dialog opens over the login window and posts the quit
//                 request with code 16 from inside its own loop
//   quit-in-command
//                 a modeless window's command handler runs a modal dialog that the
//                 quit request with code 16 ends, then deletes its own window object
//                 (freed memory is poisoned, see support/poisoned.h)
//   close         the login window receives WM_CLOSE
//   face          ends with code 21 when the login window's face came from the pixels
//                 decoded at the process entry and GDI+ never decoded it, else with 22
//   services-after-face
//                 ends with code 23 when nothing had loaded the common controls before the
//                 page services started, and the window's icons, the common controls, OLE
//                 and GDI+ all came after the face was shown and before the page window
//                 was created (the run's step marks), else with 24
#include <cstring>
#include <cwchar>
#include <thread>

#include "app/login_app.h"
#include "framework/dialog.h"
#include "framework/step_profile.h"
#include "login/login_dlg.h"
#include "skin/art_cache.h"

namespace {

// The launcher's application, noting whether the common controls were loaded (by binding
// a window, say) before the login window asked for the page services.
class ScenarioApp : public CLoginApp {
public:
    void StartPageServices() override {
        if (!m_bAsked) {
            m_bAsked = true;
            m_bCommonControlsEarly = ::GetModuleHandleW(L"comctl32.dll") != nullptr;
        }
        CLoginApp::StartPageServices();
    }
    bool m_bAsked = false;
    bool m_bCommonControlsEarly = false;
};

ScenarioApp theApp;

constexpr UINT kNestedTemplate = 9101;
const wchar_t* g_scenario = L"";

void CALLBACK PostQuit16(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    ::PostQuitMessage(16);
}

class CommandWindow : public fw::CDialogEx {
    FW_DECLARE_MESSAGE_MAP()
public:
    CommandWindow() : fw::CDialogEx(kNestedTemplate) {}

private:
    void OnGo() {
        fw::CDialogEx question(kNestedTemplate);
        ::SetTimer(nullptr, 0, 100, &PostQuit16);
        question.DoModal();
        delete this;
    }
};

FW_MESSAGE_MAP(CommandWindow, fw::CDialogEx) = {
    fw::map::Command<IDOK, &CommandWindow::OnGo>(),
};

// No common controls before the page services; from the run's step marks: the face, then
// the icons, the common controls, OLE and GDI+, then the page window.
bool ServicesCameAfterTheFace() {
    fw::ProfileMark marks[256];
    const std::size_t n = fw::TakeStepMarks(marks, 256);
    auto indexOf = [&](const char* step) {
        for (std::size_t i = 0; i < n; ++i)
            if (std::strcmp(marks[i].step, step) == 0) return static_cast<int>(i);
        return -1;
    };
    const int face = indexOf("login: face shown");
    const int icons = indexOf("login: icons set");
    const int controls = indexOf("app: common controls initialised");
    const int ole = indexOf("app: OLE initialised");
    const int services = indexOf("app: page services started");
    const int page = indexOf("login: page window created");
    return theApp.m_bAsked && !theApp.m_bCommonControlsEarly && face >= 0 && face < icons &&
           icons < controls && controls < ole && ole < services && services < page;
}

void CALLBACK Play(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (std::wcscmp(g_scenario, L"quit-nested") == 0) {
        fw::CDialogEx nested(kNestedTemplate);
        ::SetTimer(nullptr, 0, 100, &PostQuit16);
        nested.DoModal();
    } else if (std::wcscmp(g_scenario, L"quit-in-command") == 0) {
        auto* command = new CommandWindow;
        if (command->Create(kNestedTemplate, nullptr))
            ::PostMessageW(command->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    } else if (std::wcscmp(g_scenario, L"face") == 0) {
        const auto* login = dynamic_cast<CLoginDlg*>(theApp.m_pMainWnd);
        const bool ready = login && login->m_png.m_pReadyFace &&
                           !skin::ArtCache::Instance().Holds(fw::AfxGetResourceHandle(), IDR_PNG_LOGIN_FACE);
        ::PostQuitMessage(ready ? 21 : 22);
    } else if (std::wcscmp(g_scenario, L"services-after-face") == 0) {
        ::PostQuitMessage(ServicesCameAfterTheFace() ? 23 : 24);
    } else if (std::wcscmp(g_scenario, L"close") == 0) {
        ::PostMessageW(theApp.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    g_scenario = commandLine;
    // A scenario that does not end its run must not hang the test that started it.
    std::thread([] {
        ::Sleep(30000);
        ::ExitProcess(3);
    }).detach();
    if (std::wcscmp(g_scenario, L"services-after-face") == 0) fw::EnableStepProfile();
    ::SetTimer(nullptr, 0, 300, &Play);
    return fw::AfxWinMain(instance);
}
