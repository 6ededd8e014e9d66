// Real files, folders, cookies and URL-cache entries for the cache cleaner's tests,
// made in this test prefix's own profile, and a platform wrapper that watches (or
// holds up) the worker.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/cache_platform_win.h"

namespace clean_test {

std::wstring SpecialFolder(int csidl);
// True when `path` lies inside the Wine prefix the tests run in (never a real profile).
bool InsideTestPrefix(const std::wstring& path);

void WriteTextFile(const std::wstring& path, const std::string& text,
                   DWORD attributes = FILE_ATTRIBUTE_NORMAL);
std::string ReadTextFile(const std::wstring& path);
bool Exists(const std::wstring& path);
void MakeFolder(const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL);
// Removes a tree made by a test, whatever is left of it (links are unlinked, not entered).
void RemoveTree(const std::wstring& path);
// A Unix symbolic link at `link` to `target`, made below Wine: the system then reports
// `link` as a folder that is a reparse point.
bool MakeUnixSymlink(const std::wstring& target, const std::wstring& link);

// Removes a link made by MakeUnixSymlink (Wine itself cannot remove it).
bool RemoveUnixSymlink(const std::wstring& link);

// A URL-cache entry with a one-line body; true when committed.
bool AddUrlCacheEntry(const std::wstring& url);
// A persistent cookie, which the system keeps as a cookie entry of the URL cache.
bool AddPersistentCookie(const std::wstring& url, const std::wstring& nameValue);
// Source URLs and types of every entry the URL cache enumerates.
std::vector<std::pair<std::wstring, DWORD>> UrlCacheEntries();
bool HasUrlEntryContaining(const std::wstring& part);

// The system's platform, with each worker call counted and checked against the dialog's
// window still existing, optionally slowed down per file. The worker is held at its
// first call until Release().
class WatchedPlatform : public CWin32CachePlatform {
public:
    explicit WatchedPlatform(DWORD sleepPerFileMs = 0);
    ~WatchedPlatform() override;

    void Release() { ::SetEvent(m_gate); }

    std::atomic<HWND> dialog{nullptr}; // set by the test once the window exists, before Release()
    std::atomic<int> calls{0};
    std::atomic<int> callsWithoutWindow{0}; // calls made while the dialog's window was gone
    std::atomic<int> filesDeleted{0};
    std::atomic<DWORD> workerThreadId{0};
    // With sendToDialog, every call first sends WM_NULL to the dialog, as a system call
    // might; sendsUnanswered counts the sends that timed out.
    std::atomic<bool> sendToDialog{false};
    std::atomic<int> sendsUnanswered{0};

    bool SpecialFolderPath(clean::SpecialFolder folder, std::wstring& path) override;
    clean::SearchHandle FindFirst(const std::wstring& pattern, clean::FolderEntry& entry) override;
    bool FindNext(clean::SearchHandle search, clean::FolderEntry& entry) override;
    bool RemoveFolder(const std::wstring& path) override;
    bool DeleteForGood(const std::wstring& path) override;
    clean::UrlFind FindFirstUrlEntry(void* buffer, std::uint32_t& size, clean::SearchHandle& search) override;
    clean::UrlFind FindNextUrlEntry(clean::SearchHandle search, void* buffer, std::uint32_t& size) override;
    bool DeleteUrlEntry(const wchar_t* sourceUrl) override;

private:
    void Enter();

    HANDLE m_gate;
    DWORD m_sleepPerFileMs;
};

} // namespace clean_test
