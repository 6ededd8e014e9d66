// The application object's run: start-up, the login window's modal loop, shut-down
// order and exit codes, on real windows (and, for exit codes, real processes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/login_app.h"
#include "browser/custom_occ_manager.h"
#include "browser/imp_idispatch.h"
#include "game/game_dialog.h"
#include "login/login_active_dlg.h"
#include "login/login_dlg.h"
#include "skin/art_cache.h"
#include "skin/art_warmup.h"
#include "support/poisoned.h"
#include "support/pump.h"

using testing_support::PostDelayed;

namespace {

constexpr UINT kNestedTemplate = 9101;

struct LoginAppRun : ::testing::Test {
    void SetUp() override { testing_support::ArmWatchdog(60000); }

    CLoginDlg& LoginWindow() { return *static_cast<CLoginDlg*>(app.m_pMainWnd); }

    CLoginApp app;
};

TEST_F(LoginAppRun, StartUpPreparesEverythingBeforeTheLoginWindowRuns) {
    struct Seen {
        bool ran = false;
        HWND login = nullptr;
        std::wstring title;
        DWORD style = 0, exStyle = 0;
        bool customOcc = false;
        LONG externalRefs = -1;
        ULONG_PTR gdiplusToken = 0;
        std::string visualManager;
        std::wstring registryKey;
        bool noGame = false;
    } seen;
    PostDelayed(200, [&] {
        seen.ran = true;
        seen.login = LoginWindow().m_hWnd;
        seen.title = LoginWindow().GetWindowText();
        seen.style = LoginWindow().GetStyle();
        seen.exStyle = LoginWindow().GetExStyle();
        seen.customOcc = dynamic_cast<CCustomOccManager*>(fw::AfxGetOccManager()) != nullptr;
        seen.externalRefs = app.m_pExternal ? app.m_pExternal->m_cRef : -1;
        seen.gdiplusToken = app.m_gdiplusToken;
        seen.visualManager = CMFCVisualManager::DefaultManager() ? CMFCVisualManager::DefaultManager() : "";
        seen.registryKey = app.m_pszRegistryKey ? app.m_pszRegistryKey : L"";
        seen.noGame = app.m_pGameDlg == nullptr;
        ::PostMessageW(seen.login, WM_CLOSE, 0, 0);
    });

    EXPECT_FALSE(app.InitInstance()) << "the framework's own loop is never entered";

    ASSERT_TRUE(seen.ran) << "the login window runs modally inside InitInstance";
    EXPECT_EQ(seen.title, L"QorviSolvane");
    EXPECT_EQ(seen.style & (WS_POPUP | WS_CAPTION | WS_THICKFRAME), static_cast<DWORD>(WS_POPUP));
    EXPECT_TRUE(seen.exStyle & WS_EX_APPWINDOW);
    EXPECT_TRUE(seen.customOcc);
    EXPECT_EQ(seen.externalRefs, 0);
    EXPECT_NE(seen.gdiplusToken, 0u);
    EXPECT_EQ(seen.visualManager, "CMFCVisualManagerWindows");
    EXPECT_EQ(seen.registryKey, L"应用程序向导生成的本地应用程序");
    EXPECT_TRUE(seen.noGame);

    EXPECT_FALSE(::IsWindow(seen.login));
    EXPECT_EQ(app.m_pMainWnd, nullptr) << "cleared when the main window goes";
    EXPECT_EQ(AfxGetShellManager(), nullptr);
    EXPECT_EQ(app.ExitInstance(), 0) << "closing the login window is not a quit request";
}

TEST_F(LoginAppRun, EnterAndEscapeDoNotEndTheRun) {
    bool stillRunning = false;
    PostDelayed(200, [&] {
        HWND login = LoginWindow().m_hWnd;
        ::PostMessageW(login, WM_KEYDOWN, VK_RETURN, 1);
        ::PostMessageW(login, WM_KEYDOWN, VK_ESCAPE, 1);
        ::PostMessageW(login, WM_COMMAND, IDOK, 0);
        ::PostMessageW(login, WM_COMMAND, IDCANCEL, 0);
        PostDelayed(200, [&, login] {
            stillRunning = ::IsWindow(login) && app.m_pMainWnd != nullptr;
            ::PostMessageW(login, WM_CLOSE, 0, 0);
        });
    });
    app.InitInstance();
    EXPECT_TRUE(stillRunning);
}

TEST_F(LoginAppRun, QuitRequestFromANestedModalDialogEndsTheRunWithCode16) {
    bool nestedRan = false;
    PostDelayed(200, [&] {
        fw::CDialogEx nested(kNestedTemplate);
        PostDelayed(100, [&] {
            nestedRan = nested.m_hWnd != nullptr;
            ::PostQuitMessage(16);
        });
        nested.DoModal();
    });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(nestedRan);
    EXPECT_EQ(app.ExitInstance(), 16);
}

// A modeless window whose command runs a question modally and then deletes the window,
// as the server change does.
class CommandWindow : public fw::CDialogEx {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CommandWindow(INT_PTR* nestedResult)
        : fw::CDialogEx(kNestedTemplate), m_nestedResult(nestedResult) {}

private:
    void OnGo() {
        fw::CDialogEx question(kNestedTemplate);
        PostDelayed(100, [] { ::PostQuitMessage(16); });
        *m_nestedResult = question.DoModal();
        delete this;
    }
    INT_PTR* m_nestedResult;
};

FW_MESSAGE_MAP(CommandWindow, fw::CDialogEx) = {
    fw::map::Command<IDOK, &CommandWindow::OnGo>(),
};

TEST_F(LoginAppRun, QuitInsideAModalLoopOfAModelessWindowsCommandEndsEveryLoop) {
    INT_PTR nestedResult = 0;
    HWND window = nullptr;
    const void* commandBlock = nullptr;
    PostDelayed(200, [&] {
        auto* command = new CommandWindow(&nestedResult);
        commandBlock = command;
        testing_support::WatchFree(command);
        ASSERT_TRUE(command->Create(kNestedTemplate, nullptr));
        window = command->m_hWnd;
        ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(nestedResult, -1) << "the question's loop ended through the quit";
    EXPECT_TRUE(testing_support::WasFreed(commandBlock))
        << "freed (and poisoned) through the framework's delete";
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(app.ExitInstance(), 16);
}

// Windows that record how the world looked when the application deleted them.
std::vector<std::string> g_teardown;

// The external object of the run being torn down (its address; watched for its free).
const void* g_external = nullptr;

std::string Facts() {
    return std::string(AfxGetShellManager() ? "shell manager alive" : "shell manager gone") +
           (testing_support::WasFreed(g_external) ? ", external gone" : ", external alive");
}

class ProbePageWindow : public CLoginActiveDlg {
public:
    ~ProbePageWindow() override {
        g_teardown.push_back(std::string("page window object (") + (m_hWnd ? "window alive" : "window gone") +
                             ", " + Facts() + ")");
    }
};

class ProbeGameWindow : public CGameDialog {
public:
    ~ProbeGameWindow() override {
        g_teardown.push_back(std::string("game window (") +
                             (LoginApp().m_pGameDlg ? "still held" : "released") + ", " + Facts() + ")");
    }
};

TEST_F(LoginAppRun, ShutDownDeletesPageWindowThenGameWindowBeforeTheSharedObjects) {
    g_teardown.clear();
    HWND gameWindow = nullptr;
    std::size_t artHeld = 0;
    PostDelayed(200, [&] {
        g_external = app.m_pExternal;
        testing_support::WatchFree(g_external);
        artHeld = skin::ArtCache::Instance().Size();
        CLoginDlg& login = LoginWindow();
        auto* page = new ProbePageWindow;
        ASSERT_TRUE(page->Create(kNestedTemplate, &login));
        login.m_pActiveDlg = page;
        auto* game = new ProbeGameWindow;
        ASSERT_TRUE(game->Create(kNestedTemplate, nullptr));
        gameWindow = game->m_hWnd;
        app.m_pGameDlg = game;
        ::PostMessageW(login.m_hWnd, WM_CLOSE, 0, 0);
    });
    app.InitInstance();

    EXPECT_EQ(g_teardown,
              (std::vector<std::string>{
                  "page window object (window gone, shell manager alive, external alive)",
                  "game window (released, shell manager alive, external alive)",
              }));
    EXPECT_EQ(app.m_pGameDlg, nullptr);
    EXPECT_TRUE(testing_support::WasFreed(g_external));
    EXPECT_EQ(app.m_pExternal, nullptr) << "no dangling pointer is left to hand out";
    auto* manager = dynamic_cast<CCustomOccManager*>(fw::AfxGetOccManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->External(), nullptr) << "no site made later can reach the freed object";
    EXPECT_FALSE(::IsWindow(gameWindow));
    EXPECT_EQ(AfxGetShellManager(), nullptr);
    EXPECT_GE(artHeld, 1u) << "the login face came from the art cache";
    EXPECT_EQ(skin::ArtCache::Instance().Size(), 0u) << "the shared art is released at shut-down";
    EXPECT_FALSE(skin::WarmingArt());
}

// The launcher run as its own process: what the operating system reports as its exit code.
DWORD RunScenario(const wchar_t* scenario) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe(self);
    exe.resize(exe.find_last_of(L"\\/") + 1);
    exe += L"app_scenario.exe";
    std::wstring commandLine = L"\"" + exe + L"\" " + scenario;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(
            exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 0xFFFFFFFF;
    fw::UniqueKernelHandle process(pi.hProcess), thread(pi.hThread);
    if (::WaitForSingleObject(pi.hProcess, 40000) != WAIT_OBJECT_0) {
        ::TerminateProcess(pi.hProcess, 99);
        return 0xFFFFFFFE;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    return code;
}

TEST(LauncherProcess, ExitCodeIs16AfterAQuitRequestFromANestedModalDialog) {
    EXPECT_EQ(RunScenario(L"quit-nested"), 16u);
}

TEST(LauncherProcess, ExitCodeIs16AfterAQuitInsideAModelessWindowsCommand) {
    EXPECT_EQ(RunScenario(L"quit-in-command"), 16u);
}

TEST(LauncherProcess, ExitCodeIs0WhenTheLoginWindowIsClosed) { EXPECT_EQ(RunScenario(L"close"), 0u); }

TEST(LauncherProcess, TheLoginFaceComesFromThePixelsDecodedAtTheProcessEntry) {
    EXPECT_EQ(RunScenario(L"face"), 21u) << "22: GDI+ decoded the face, or it has no ready pixels";
}

TEST(LauncherProcess, NoCommonControlsBeforeTheFaceAndItsServicesBeforeThePageWindow) {
    EXPECT_EQ(RunScenario(L"services-after-face"), 23u) << "24: the run's step marks are in another order";
}

} // namespace
