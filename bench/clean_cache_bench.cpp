// Cache-cleaner benchmark under Wine (bench/clean_cache.sh runs it): the folder wipe's
// throughput against a bare delete loop over the same tree, the time from ESC to the
// dialog gone during a long wipe, and how fast the dialog answers a message meanwhile.
// Reports only; nothing here passes or fails on time.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/cache_platform_win.h"
#include "dialogs/cache_walk.h"
#include "dialogs/clean_cache_dlg.h"
#include "framework/app.h"

namespace {

double NowMs() {
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// `folders` folders of `perFolder` small files each, below `root`.
void MakeTree(const std::wstring& root, int folders, int perFolder) {
    ::CreateDirectoryW(root.c_str(), nullptr);
    for (int d = 0; d < folders; ++d) {
        const std::wstring dir = root + L"\\d" + std::to_wstring(d);
        ::CreateDirectoryW(dir.c_str(), nullptr);
        for (int f = 0; f < perFolder; ++f) {
            const std::wstring file = dir + L"\\f" + std::to_wstring(f) + L".tmp";
            HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (h == INVALID_HANDLE_VALUE) continue;
            DWORD written = 0;
            ::WriteFile(h, "cached", 6, &written, nullptr);
            ::CloseHandle(h);
        }
    }
}

// The baseline: the least a program can do to empty the folder.
void BareDelete(const std::wstring& folder) {
    WIN32_FIND_DATAW data{};
    HANDLE h = ::FindFirstFileW((folder + L"\\*.*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            BareDelete(path);
            ::RemoveDirectoryW(path.c_str());
        } else {
            ::DeleteFileW(path.c_str());
        }
    } while (::FindNextFileW(h, &data));
    ::FindClose(h);
}

bool Empty(const std::wstring& folder) {
    WIN32_FIND_DATAW data{};
    HANDLE h = ::FindFirstFileW((folder + L"\\*.*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return true;
    int n = 0;
    do
        ++n;
    while (::FindNextFileW(h, &data));
    ::FindClose(h);
    return n <= 2;
}

std::function<void()> g_next;

void CALLBACK RunNext(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    std::function<void()> next = std::move(g_next);
    g_next = nullptr;
    if (next) next();
}

// Runs `action` after `ms` from whatever message loop runs then; one at a time.
void After(UINT ms, std::function<void()> action) {
    g_next = std::move(action);
    ::SetTimer(nullptr, 0, ms, &RunNext);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Throughput(int rounds, int folders, int perFolder) {
    const std::wstring root = L"C:\\bench-clean-tree";
    const int files = folders * perFolder;
    std::atomic<bool> noCancel{false};
    CWin32CachePlatform shipped;
    std::vector<double> bare, walk;
    std::printf(
        "Folder wipe, %d files in %d folders, %d rounds (fresh tree each time)\n", files, folders, rounds);
    for (int r = 0; r < rounds; ++r) {
        struct Variant {
            const char* name;
            std::vector<double>* times;
            void (*run)(const std::wstring&, clean::CachePlatform*, std::atomic<bool>&);
            clean::CachePlatform* platform;
        } variants[] = {
            {"bare DeleteFileW/RemoveDirectoryW loop",
             &bare,
             [](const std::wstring& f, clean::CachePlatform*, std::atomic<bool>&) { BareDelete(f); },
             nullptr},
            {"WipeFolder (as shipped)",
             &walk,
             [](const std::wstring& f, clean::CachePlatform* p, std::atomic<bool>& c) {
                 clean::WipeFolder(*p, f, c);
             },
             &shipped},
        };
        for (Variant& v : variants) {
            MakeTree(root, folders, perFolder);
            const double t0 = NowMs();
            v.run(root, v.platform, noCancel);
            const double ms = NowMs() - t0;
            v.times->push_back(ms);
            std::printf("  round %d  %-40s %9.1f ms  %8.0f files/s%s\n",
                        r + 1,
                        v.name,
                        ms,
                        files / (ms / 1000),
                        Empty(root) ? "" : "  (not emptied!)");
            BareDelete(root);
            ::RemoveDirectoryW(root.c_str());
        }
    }
    // Each round's variants ran back to back on identical trees: the ratios are taken per
    // round, so that a burst of load on the machine hits one round, not the comparison.
    std::vector<double> ratio;
    for (std::size_t r = 0; r < bare.size(); ++r)
        ratio.push_back(bare[r] / walk[r]);
    std::printf("  throughput as a ratio to the bare loop, median of the rounds' ratios (target >= 0.5x):\n"
                "    WipeFolder (as shipped) %.2fx\n",
                Median(ratio));
}

std::wstring CacheFolder() {
    wchar_t buffer[MAX_PATH] = {};
    ::SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_INTERNET_CACHE, TRUE);
    return buffer;
}

// Runs the real dialog over a tree of `files` in the cache folder. A helper thread sends
// WM_NULL to the dialog every 10 ms and keeps the answer times; with escAfterMs, ESC is
// pressed then and the time to the dialog's end is reported.
void DialogRun(int folders, int perFolder, int escAfterMs) {
    const std::wstring tree = CacheFolder() + L"\\bench-tree";
    MakeTree(tree, folders, perFolder);
    std::printf("Dialog over %d files in %d folders of the cache folder%s\n",
                folders * perFolder,
                folders,
                escAfterMs ? ", ESC pressed during the wipe" : "");

    CCleanCacheDlg dlg;
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> stop{false};
    std::vector<double> answers;
    double escAt = 0;
    std::thread prober([&] {
        while (!stop && !window)
            ::Sleep(1);
        while (!stop) {
            const HWND h = window.load();
            const double t0 = NowMs();
            DWORD_PTR result = 0;
            if (!::SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) break;
            answers.push_back(NowMs() - t0);
            ::Sleep(10);
        }
    });
    // Run from inside the dialog's modal loop.
    After(50, [&] {
        window = dlg.m_hWnd;
        if (!escAfterMs) return;
        After(static_cast<UINT>(escAfterMs), [&] {
            INPUT in[2]{};
            in[0].type = in[1].type = INPUT_KEYBOARD;
            in[0].ki.wVk = in[1].ki.wVk = VK_ESCAPE;
            in[1].ki.dwFlags = KEYEVENTF_KEYUP;
            escAt = NowMs();
            ::SendInput(2, in, sizeof(INPUT));
        });
    });
    const double t0 = NowMs();
    dlg.DoModal();
    const double end = NowMs();
    stop = true;
    prober.join();

    int left = 0;
    for (int d = 0; d < folders; ++d)
        if (::GetFileAttributesW((tree + L"\\d" + std::to_wstring(d)).c_str()) != INVALID_FILE_ATTRIBUTES)
            ++left;
    std::printf("  dialog up %.1f ms; folders left %d of %d\n", end - t0, left, folders);
    if (escAfterMs)
        std::printf("  ESC to dialog gone: %.1f ms (target <= 200 ms)\n", escAt ? end - escAt : -1.0);
    if (!answers.empty()) {
        std::vector<double> sorted = answers;
        std::sort(sorted.begin(), sorted.end());
        const auto over = std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 50; });
        std::printf("  WM_NULL sent to the dialog during the wipe: %zu answers, median %.2f ms, max %.2f ms "
                    "(target: each within 50 ms)\n",
                    answers.size(),
                    Median(answers),
                    *std::max_element(answers.begin(), answers.end()));
        std::printf("  answers: 99th percentile %.2f ms, %d of %zu over 50 ms\n",
                    sorted[sorted.size() * 99 / 100],
                    static_cast<int>(over),
                    sorted.size());
    }
    BareDelete(tree);
    ::RemoveDirectoryW(tree.c_str());
}

bool InsidePrefix(const std::wstring& path) {
    using UnixNameFn = char*(__cdecl*)(const wchar_t*);
    const auto fn = reinterpret_cast<UnixNameFn>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    const char* prefix = std::getenv("WINEPREFIX");
    if (!fn || !prefix) return false;
    char* unix = fn(path.c_str());
    const bool inside = unix && std::string(unix).rfind(std::string(prefix) + "/", 0) == 0;
    if (unix) ::HeapFree(::GetProcessHeap(), 0, unix);
    return inside;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    if (!InsidePrefix(CacheFolder())) {
        std::printf("the cache folder is not inside $WINEPREFIX: not run\n");
        return 2;
    }
    const std::string what = argc > 2 ? argv[2] : "all";
    fw::CWinApp app;
    if (what == "all" || what == "wipe") Throughput(rounds, 2000, 10);
    if (what == "all" || what == "dialog") {
        DialogRun(2000, 10, 0);
        DialogRun(5000, 10, 500);
    }
    return 0;
}
