// The cache cleaner on the real system of the test prefix: real cookies, URL-cache
// entries and folder trees, the veil read back from the screen, real keys, and every
// way the dialog ends with its worker.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <wininet.h>

#include <cstdio>
#include <functional>
#include <string>

#include "clean_fixture.h"
#include "dialogs/clean_cache_dlg.h"
#include "framework/app.h"
#include "resource.h"
#include "support/child_process.h"
#include "support/input.h"
#include "support/pump.h"
#include "support/screen.h"

using namespace testing_support;
using namespace clean_test;

namespace {

const std::wstring kTemplateText = L"缓存清理中,请稍后(按ESC取消)...";
const std::wstring kTextStem = L"缓存清理中,请稍后(按ESC取消)";

std::wstring Text(HWND dialog) {
    wchar_t buffer[128] = {};
    ::GetDlgItemTextW(dialog, IDC_CLEAN_TEXT, buffer, 128);
    return buffer;
}

std::wstring ParentOf(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

// The path as the system takes it, without trimming names or stopping at MAX_PATH.
std::wstring AsGiven(const std::wstring& path) { return L"\\\\?\\" + path; }

// A folder below `t` deeper than MAX_PATH.
std::wstring Long(const std::wstring& t) { return t + L"\\" + std::wstring(240, L'L'); }

struct CleanCacheDlgTest : ::testing::Test {
    void SetUp() override {
        ArmWatchdog(80000);
        MovePointer({2, 2});
        cookies = SpecialFolder(CSIDL_COOKIES);
        cache = SpecialFolder(CSIDL_INTERNET_CACHE);
        ASSERT_FALSE(cookies.empty());
        ASSERT_FALSE(cache.empty());
        // Everything below deletes for real: only ever in this prefix's own profile.
        ASSERT_TRUE(InsideTestPrefix(cookies));
        ASSERT_TRUE(InsideTestPrefix(cache));
    }
    // Runs the dialog modally; `during` runs inside its loop once it is shown.
    INT_PTR Run(CCleanCacheDlg& dlg, std::function<void()> during) {
        std::function<void()> poll = [&] {
            if (dlg.m_hWnd && ::IsWindowVisible(dlg.m_hWnd)) {
                during();
                return;
            }
            PostDelayed(10, poll);
        };
        PostDelayed(10, poll);
        return dlg.DoModal();
    }
    // `count` files in a fresh folder `name` of the cache folder.
    std::wstring Bulk(const wchar_t* name, int count) {
        const std::wstring folder = cache + L"\\" + name;
        RemoveTree(folder);
        MakeFolder(folder);
        for (int i = 0; i < count; ++i)
            WriteTextFile(folder + L"\\f" + std::to_wstring(i) + L".tmp", "x");
        return folder;
    }

    fw::CWinApp app;
    std::wstring cookies, cache;
};

TEST_F(CleanCacheDlgTest, DeletesTheEntriesAndFolderContentsAndNothingElse) {
    // A user's folder outside the cache, reached through a link inside the cache folder.
    const std::wstring outside = L"C:\\clean-outside";
    RemoveTree(outside);
    MakeFolder(outside);
    WriteTextFile(outside + L"\\keep.txt", "precious");
    MakeFolder(outside + L"\\sub");
    WriteTextFile(outside + L"\\sub\\keep2.txt", "precious too", FILE_ATTRIBUTE_READONLY);
    const std::wstring link = cache + L"\\user-link";
    RemoveUnixSymlink(link);
    ASSERT_TRUE(MakeUnixSymlink(outside, link));
    ASSERT_EQ(::GetFileAttributesW(link.c_str()) & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    const std::wstring beside = ParentOf(cache) + L"\\clean-beside.txt";
    WriteTextFile(beside, "beside");

    for (const std::wstring& root : {cookies, cache}) {
        const std::wstring t = root + L"\\t";
        RemoveTree(AsGiven(t));
        WriteTextFile(root + L"\\desktop.ini", "[.ShellClassInfo]");
        WriteTextFile(root + L"\\top.txt", "top");
        MakeFolder(t);
        WriteTextFile(t + L"\\desktop.ini", "[.ShellClassInfo]");
        WriteTextFile(t + L"\\a.txt", "a");
        WriteTextFile(t + L"\\ro.txt", "ro", FILE_ATTRIBUTE_READONLY);
        MakeFolder(t + L"\\rodir");
        WriteTextFile(t + L"\\rodir\\inner.txt", "inner");
        MakeFolder(t + L"\\rodir", FILE_ATTRIBUTE_READONLY);
        MakeFolder(t + L"\\upper");
        WriteTextFile(t + L"\\upper\\Desktop.ini", "not ours");
        MakeFolder(t + L"\\deep");
        MakeFolder(t + L"\\deep\\er");
        WriteTextFile(t + L"\\deep\\er\\desktop.ini", "[.ShellClassInfo]");
        WriteTextFile(t + L"\\deep\\er\\f.txt", "f");
        // Past MAX_PATH, and names Win32 would trim, made through the "\\?\" form: the
        // same rules hold there.
        MakeFolder(AsGiven(t + L"\\odd."));
        WriteTextFile(AsGiven(t + L"\\odd.\\in "), "in", FILE_ATTRIBUTE_READONLY);
        MakeFolder(AsGiven(Long(t)));
        WriteTextFile(AsGiven(Long(t) + L"\\desktop.ini"), "[.ShellClassInfo]");
        WriteTextFile(AsGiven(Long(t) + L"\\gone."), "gone");
    }
    // A file in use cannot go and is passed over.
    const std::wstring locked = cache + L"\\t\\locked.txt";
    WriteTextFile(locked, "in use");
    HANDLE inUse = ::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);

    ASSERT_TRUE(AddPersistentCookie(L"http://cookie.clean.test/", L"c1=v1"));
    ASSERT_TRUE(AddUrlCacheEntry(L"http://cache.clean.test/a.js"));
    ASSERT_TRUE(AddUrlCacheEntry(L"http://cache.clean.test/b.css"));
    int cookieEntries = 0, otherEntries = 0;
    for (const auto& [url, type] : UrlCacheEntries())
        if (url.find(L"clean.test") != std::wstring::npos)
            ++((type & COOKIE_CACHE_ENTRY) ? cookieEntries : otherEntries);
    ASSERT_EQ(cookieEntries, 1);
    ASSERT_EQ(otherEntries, 2);

    CCleanCacheDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ::CloseHandle(inUse);

    EXPECT_FALSE(HasUrlEntryContaining(L"clean.test"));
    for (const std::wstring& root : {cookies, cache}) {
        SCOPED_TRACE(std::string(root.begin(), root.end()));
        const std::wstring t = root + L"\\t";
        for (const wchar_t* kept :
             {L"\\desktop.ini", L"\\t", L"\\t\\desktop.ini", L"\\t\\deep\\er\\desktop.ini"})
            EXPECT_TRUE(Exists(root + kept)) << kept;
        for (const wchar_t* gone : {L"\\top.txt",
                                    L"\\t\\a.txt",
                                    L"\\t\\ro.txt",
                                    L"\\t\\rodir",
                                    L"\\t\\upper",
                                    L"\\t\\deep\\er\\f.txt",
                                    L"\\t\\odd."})
            EXPECT_FALSE(Exists(AsGiven(root + gone))) << gone;
        EXPECT_TRUE(Exists(AsGiven(Long(t) + L"\\desktop.ini")));
        EXPECT_FALSE(Exists(AsGiven(Long(t) + L"\\gone.")));
    }
    EXPECT_TRUE(Exists(locked));
    EXPECT_EQ(ReadTextFile(beside), "beside");
    EXPECT_EQ(ReadTextFile(outside + L"\\keep.txt"), "precious");
    EXPECT_EQ(ReadTextFile(outside + L"\\sub\\keep2.txt"), "precious too");
    EXPECT_TRUE(::GetFileAttributesW((outside + L"\\sub\\keep2.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    RecordProperty("link_left_in_place", Exists(link) ? "yes" : "no");

    RemoveUnixSymlink(link);
    RemoveTree(outside);
    ::DeleteFileW(beside.c_str());
    for (const std::wstring& root : {cookies, cache}) {
        RemoveTree(AsGiven(root + L"\\t"));
        ::DeleteFileW((root + L"\\desktop.ini").c_str());
    }
}

TEST_F(CleanCacheDlgTest, VeilAndTextOnTheScreenKeysOnlyAskToStopAndItEndsByItself) {
    // A white window under the veil, so that the veil's own colour is what the screen shows.
    RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    PlainWindow under(screen, RGB(255, 255, 255));
    PumpFor(100);
    ASSERT_EQ(WaitForScreenPixel(3, 3, RGB(255, 255, 255)), RGB(255, 255, 255));
    WatchedPlatform platform;
    CCleanCacheDlg dlg(&platform);
    bool checked = false;
    const INT_PTR result = Run(dlg, [&] {
        const HWND h = dlg.m_hWnd;
        platform.dialog = h;
        ::UpdateWindow(h);
        PumpFor(200);

        RECT work{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        const RECT r = ScreenRect(h);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, work.right - work.left);
        EXPECT_EQ(r.bottom, work.bottom - work.top);

        COLORREF key = 0;
        BYTE alpha = 0;
        DWORD flags = 0;
        EXPECT_TRUE(::GetLayeredWindowAttributes(h, &key, &alpha, &flags));
        EXPECT_EQ(key, RGB(255, 0, 0));
        EXPECT_EQ(alpha, 150);
        EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY | LWA_ALPHA));
        // No taskbar button: a tool window that does not ask for one.
        const LONG_PTR ex = ::GetWindowLongPtrW(h, GWL_EXSTYLE);
        EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
        EXPECT_FALSE(ex & WS_EX_APPWINDOW);
        EXPECT_TRUE(ex & WS_EX_LAYERED);

        // The text sits in the middle of the veil.
        RECT text = ScreenRect(::GetDlgItem(h, IDC_CLEAN_TEXT));
        EXPECT_LE(std::abs((text.left + text.right) - (r.left + r.right)), 1);
        EXPECT_LE(std::abs((text.top + text.bottom) - (r.top + r.bottom)), 1);
        EXPECT_EQ(Text(h), kTemplateText);

        // The veil is black wherever there is no text, and the text is cyan.
        for (POINT p : {POINT{3, 3}, POINT{r.right - 4, r.bottom - 4}, POINT{r.right / 2, text.top - 20}}) {
            const COLORREF c = WaitForScreenPixel(p.x, p.y, RGB(0, 0, 0));
            EXPECT_EQ(c, RGB(0, 0, 0)) << p.x << "," << p.y;
        }
        int cyan = 0, red = 0;
        for (int y = text.top; y < text.bottom; ++y)
            for (int x = text.left; x < text.right; ++x) {
                const COLORREF c = ScreenPixel(x, y);
                cyan += c == RGB(0, 255, 255);
                red += c == RGB(255, 0, 0);
            }
        EXPECT_GT(cyan, 20);
        EXPECT_EQ(red, 0);

        // Enter and ESC only raise the cancel request. Keys go through the dialog's own
        // loop, so each press is followed by a return to it.
        EXPECT_FALSE(dlg.m_bCancel.load());
        Keys({{VK_RETURN, true}, {VK_RETURN, false}});
        PostDelayed(300, [&, h] {
            EXPECT_TRUE(dlg.m_bCancel.load());
            EXPECT_TRUE(::IsWindowVisible(h));
            Keys({{VK_ESCAPE, true}, {VK_ESCAPE, false}, {VK_ESCAPE, true}, {VK_ESCAPE, false}});
            PostDelayed(300, [&, h] {
                EXPECT_TRUE(::IsWindow(h) && ::IsWindowVisible(h));
                // The dots move while the work goes on.
                EXPECT_TRUE(PumpUntil([&] { return Text(h) != kTemplateText; }, 3000));
                const std::wstring now = Text(h);
                EXPECT_TRUE(now == kTextStem || now == kTextStem + L"." || now == kTextStem + L"..")
                    << std::string(now.begin(), now.end());
                checked = true;
                platform.Release();
            });
        });
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, IDOK);
    EXPECT_GT(platform.calls.load(), 0);
    EXPECT_EQ(platform.callsWithoutWindow.load(), 0);
}

TEST_F(CleanCacheDlgTest, AQuitDuringALongWipeStopsTheWorkerBeforeTheDialogGoes) {
    constexpr int kFiles = 1500;
    const std::wstring bulk = Bulk(L"bulk-quit", kFiles);
    WatchedPlatform platform(2);
    platform.sendToDialog = true;
    {
        CCleanCacheDlg dlg(&platform);
        Run(dlg, [&] {
            platform.dialog = dlg.m_hWnd;
            platform.Release();
            PostDelayed(500, [] { ::PostQuitMessage(16); });
        });
        // The modal loop has ended without the worker's message, and the worker is over.
        EXPECT_FALSE(dlg.m_hThread);
    }
    const int callsWhenGone = platform.calls.load();
    HANDLE worker = ::OpenThread(SYNCHRONIZE, FALSE, platform.workerThreadId.load());
    if (worker) {
        EXPECT_EQ(::WaitForSingleObject(worker, 0), WAIT_OBJECT_0);
        ::CloseHandle(worker);
    }
    ::Sleep(300);
    EXPECT_EQ(platform.calls.load(), callsWhenGone);
    // Every call the worker made came while the dialog's window (and so its object) existed.
    EXPECT_EQ(platform.callsWithoutWindow.load(), 0);
    // What the worker sent to the dialog was answered, also while the dialog waited for it.
    EXPECT_EQ(platform.sendsUnanswered.load(), 0);
    // It was stopped in the middle of the wipe.
    EXPECT_GT(platform.filesDeleted.load(), 0);
    EXPECT_LT(platform.filesDeleted.load(), kFiles);

    // The quit is still there for the enclosing loop, with its exit code.
    MSG msg{};
    bool quit = false;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) {
            quit = true;
            EXPECT_EQ(msg.wParam, 16u);
        } else {
            EXPECT_NE(msg.message, WM_CLEAN_DONE);
        }
    EXPECT_TRUE(quit);
    RemoveTree(bulk);
}

TEST_F(CleanCacheDlgTest, EscapeDuringALongWipeCutsItShortAndTheDialogEndsByItself) {
    constexpr int kFiles = 1500;
    const std::wstring bulk = Bulk(L"bulk-esc", kFiles);
    WatchedPlatform platform(2);
    CCleanCacheDlg dlg(&platform);
    const INT_PTR result = Run(dlg, [&] {
        platform.dialog = dlg.m_hWnd;
        platform.Release();
        PostDelayed(400, [] { Keys({{VK_ESCAPE, true}, {VK_ESCAPE, false}}); });
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dlg.m_bCancel.load());
    EXPECT_GT(platform.filesDeleted.load(), 0);
    EXPECT_LT(platform.filesDeleted.load(), kFiles);
    EXPECT_EQ(platform.callsWithoutWindow.load(), 0);
    RemoveTree(bulk);
}

// A dialog whose worker cannot be started.
class CNoWorkerDlg : public CCleanCacheDlg {
public:
    using CCleanCacheDlg::CCleanCacheDlg;

protected:
    HANDLE BeginWorker() override { return nullptr; }
};

TEST_F(CleanCacheDlgTest, AWorkerThatCannotStartEndsTheDialogAtOnce) {
    WatchedPlatform platform;
    platform.Release();
    CNoWorkerDlg dlg(&platform);
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    EXPECT_EQ(platform.calls.load(), 0);
}

// A dialog that notes, where its worker would start, whether the DLLs the worker calls
// into are loaded; the worker is not started.
class CLoadedBeforeWorkerDlg : public CCleanCacheDlg {
public:
    bool wininetLoaded = false;
    bool shellLoaded = false;

protected:
    HANDLE BeginWorker() override {
        wininetLoaded = ::GetModuleHandleW(L"wininet.dll") != nullptr;
        shellLoaded = ::GetModuleHandleW(L"shell32.dll") != nullptr;
        return nullptr;
    }
};

// Both DLLs are delay-loaded: were the worker the first to call into one, the DLL's attach
// would run on the worker while the UI thread may be waiting for it.
TEST(CleanCacheWorker, FindsTheDllsItCallsLoadedByTheThreadThatStartsIt) {
    ASSERT_EQ(::GetModuleHandleW(L"wininet.dll"), nullptr) << "loaded at start: nothing left to check";
    CLoadedBeforeWorkerDlg dlg; // the system's platform
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    EXPECT_TRUE(dlg.wininetLoaded);
    EXPECT_TRUE(dlg.shellLoaded);
}

} // namespace

namespace {

constexpr wchar_t kChildVariable[] = L"CLEAN_CACHE_TEST_CHILD";

// The child process's application: like the launcher, it runs everything from
// InitInstance inside modal loops and returns FALSE; the exit code is the quit's.
class CQuitDuringWipeApp : public fw::CWinApp {
public:
    BOOL InitInstance() override {
        ArmWatchdog(60000);
        WatchedPlatform platform(2);
        platform.sendToDialog = true;
        {
            CCleanCacheDlg dlg(&platform);
            std::function<void()> poll = [&] {
                if (!dlg.m_hWnd || !::IsWindowVisible(dlg.m_hWnd)) return PostDelayed(10, poll);
                platform.dialog = dlg.m_hWnd;
                platform.Release();
                PostDelayed(500, [] { ::PostQuitMessage(16); });
            };
            PostDelayed(10, poll);
            dlg.DoModal();
        }
        const int callsWhenGone = platform.calls.load();
        ::Sleep(200);
        std::printf("child: %d files deleted, %d calls, %d without the window, %d sends unanswered\n",
                    platform.filesDeleted.load(),
                    platform.calls.load(),
                    platform.callsWithoutWindow.load(),
                    platform.sendsUnanswered.load());
        std::fflush(stdout);
        // Any sign of the worker outliving the dialog ends the process with another code.
        if (platform.calls.load() != callsWhenGone || platform.callsWithoutWindow.load() ||
            platform.sendsUnanswered.load() || platform.filesDeleted.load() == 0)
            ::ExitProcess(7);
        return FALSE;
    }
};

} // namespace

TEST(CleanCacheProcess, AQuitDuringAWipeEndsTheProcessWithTheQuitsCode) {
    if (::GetEnvironmentVariableW(kChildVariable, nullptr, 0)) {
        CQuitDuringWipeApp app;
        ::ExitProcess(static_cast<UINT>(fw::AfxWinMain(::GetModuleHandleW(nullptr))));
    }
    ArmWatchdog(80000);
    const std::wstring cache = SpecialFolder(CSIDL_INTERNET_CACHE);
    ASSERT_TRUE(InsideTestPrefix(cache));
    const std::wstring bulk = cache + L"\\bulk-process";
    RemoveTree(bulk);
    MakeFolder(bulk);
    for (int i = 0; i < 1500; ++i)
        WriteTextFile(bulk + L"\\f" + std::to_wstring(i) + L".tmp", "x");

    const testing_support::ChildProcess child = testing_support::StartSelfForTest(
        "CleanCacheProcess.AQuitDuringAWipeEndsTheProcessWithTheQuitsCode", kChildVariable, L"1");
    ASSERT_TRUE(child.process);
    EXPECT_EQ(testing_support::WaitForExitCode(child, 60000), 16u);
    // Cut short: files are left.
    int left = 0;
    WIN32_FIND_DATAW data{};
    if (HANDLE h = ::FindFirstFileW((bulk + L"\\*.tmp").c_str(), &data); h != INVALID_HANDLE_VALUE) {
        do
            ++left;
        while (::FindNextFileW(h, &data));
        ::FindClose(h);
    }
    EXPECT_GT(left, 0);
    RemoveTree(bulk);
}
