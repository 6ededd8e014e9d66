/*
 * Builds real fixtures for the cache cleaner's tests: files, folders, Unix links, URL-cache
 * entries and cookies, made through Win32, WinINet and Wine's path mapping. InsideTestPrefix is
 * the guard a test checks before it touches a folder: the folder's Unix path must start with
 * WINEPREFIX, and no step of the path may be a reparse point. Unix names come from a Wine kernel32
 * export that is looked up once. Links are made and removed by direct 32-bit kernel calls on i386
 * builds and fail on any other build. Each WatchedPlatform override first runs Enter, which holds
 * the worker on a manual-reset event until Release, counts the call and checks the dialog's
 * window.
 */
#include "clean_fixture.h"

#include <shlobj.h>
#include <wininet.h>

#include <memory>

namespace clean_test {

namespace {

using UnixNameFn = char*(__cdecl*)(const wchar_t*);

// Returns the Unix path Wine maps a Windows path to, or an empty string when the export is absent
// or the mapping fails. The name is returned in a process-heap buffer, so it is copied into the
// string and then freed with HeapFree.
std::string UnixName(const std::wstring& path) {
    // Static, so the lookup runs only on the first call and every later call reuses the result,
    // null included.
    static const auto fn = reinterpret_cast<UnixNameFn>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!fn) return {};
    char* name = fn(path.c_str());
    if (!name) return {};
    std::string out = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return out;
}

} // namespace

std::wstring SpecialFolder(int csidl) {
    wchar_t buffer[MAX_PATH] = {};
    // The TRUE argument asks the shell to create the folder if it is missing. Any failure gives an
    // empty path.
    if (!::SHGetSpecialFolderPathW(nullptr, buffer, csidl, TRUE)) return {};
    return buffer;
}

bool InsideTestPrefix(const std::wstring& path) {
    char prefix[MAX_PATH] = {};
    // An unset or empty WINEPREFIX leaves nothing to compare with, so the answer is false.
    if (!::GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH) || !prefix[0]) return false;
    // An empty Unix name cannot start with root, so a path Wine cannot map fails the next check as
    // well.
    const std::string unix = UnixName(path);
    // The trailing slash keeps a sibling from matching. For example, prefix /tmp/p accepts
    // /tmp/p/drive_c but not /tmp/pp/drive_c.
    const std::string root = std::string(prefix) + "/";
    if (unix.compare(0, root.size(), root) != 0) return false;
    // Wine links some profile folders to the user's real home: no step of the way may be a link.
    for (std::wstring p = path; p.size() > 3; p = p.substr(0, p.rfind(L'\\'))) {
        // Each pass cuts one component from the end and stops once three or fewer characters
        // remain. For example, C:\Users\x checks C:\Users\x, then C:\Users, then stops at C:. A
        // component that does not exist also fails.
        const DWORD attributes = ::GetFileAttributesW(p.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return false;
    }
    return true;
}

// CREATE_ALWAYS replaces any existing file, and a failed open returns silently. Attributes are set
// only after the handle is closed, so a read-only attribute cannot block the write itself.
void WriteTextFile(const std::wstring& path, const std::string& text, DWORD attributes) {
    HANDLE h =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(h);
    if (attributes != FILE_ATTRIBUTE_NORMAL) ::SetFileAttributesW(path.c_str(), attributes);
}

std::string ReadTextFile(const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened reads as the marker <missing>, which a test compares like any
    // other content. Only the first 256 bytes are ever read.
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buffer[256];
    DWORD read = 0;
    ::ReadFile(h, buffer, sizeof buffer, &read, nullptr);
    ::CloseHandle(h);
    return std::string(buffer, read);
}

bool Exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A failed CreateDirectoryW is ignored, so an existing folder is kept. Extra attributes are set
// together with the directory bit.
void MakeFolder(const std::wstring& path, DWORD attributes) {
    ::CreateDirectoryW(path.c_str(), nullptr);
    if (attributes != FILE_ATTRIBUTE_NORMAL)
        ::SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_DIRECTORY);
}

// Deletes depth first. Read-only is cleared first so the entry can be removed, and a folder is
// emptied by recursion before it is removed itself. A folder that is a reparse point, such as a
// MakeUnixSymlink link, is not entered, so its target's contents stay.
void RemoveTree(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW data{};
        HANDLE h = ::FindFirstFileW((path + L"\\*").c_str(), &data);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
            } while (::FindNextFileW(h, &data));
            ::FindClose(h);
        }
    }
    // Files go to DeleteFileW. A folder that RemoveDirectoryW refuses, such as a link, is also
    // tried with DeleteFileW.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || !::RemoveDirectoryW(path.c_str()))
        ::DeleteFileW(path.c_str());
}

// from is the target and to is the link, in the order symlink(2) takes them. Both must map to Unix
// names. Builds for any other architecture always report failure.
bool MakeUnixSymlink(const std::wstring& target, const std::wstring& link) {
    const std::string from = UnixName(target);
    const std::string to = UnixName(link);
    if (from.empty() || to.empty()) return false;
#if defined(__i386__)
    // symlink(2) of the 32-bit Linux kernel interface, which every Wine process of this
    // prefix runs on: Wine itself offers no way to make a link.
    long result = 0;
    // The call number goes in eax and the result comes back there; the kernel returns 0 on success
    // and a negative error code otherwise.
    asm volatile("int $0x80" : "=a"(result) : "0"(83L), "b"(from.c_str()), "c"(to.c_str()) : "memory");
    return result == 0;
#else
    return false;
#endif
}

bool RemoveUnixSymlink(const std::wstring& link) {
    const std::string path = UnixName(link);
    if (path.empty()) return false;
#if defined(__i386__)
    long result = 0;
    asm volatile("int $0x80" : "=a"(result) : "0"(10L), "b"(path.c_str()) : "memory"); // unlink(2)
    return result == 0;
#else
    return false;
#endif
}

bool AddUrlCacheEntry(const std::wstring& url) {
    wchar_t file[MAX_PATH] = {};
    // The cache picks a local file for the body, which must be written before the commit records
    // the URL, that file and the headers.
    if (!::CreateUrlCacheEntryW(url.c_str(), 0, L"txt", file, 0)) return false;
    WriteTextFile(file, "cached body");
    FILETIME never{};
    const wchar_t headers[] = L"HTTP/1.1 200 OK\r\n\r\n";
    return ::CommitUrlCacheEntryW(url.c_str(),
                                  file,
                                  never,
                                  never,
                                  NORMAL_CACHE_ENTRY,
                                  const_cast<wchar_t*>(headers),
                                  static_cast<DWORD>(std::size(headers) - 1),
                                  L"txt",
                                  nullptr) != FALSE;
}

bool AddPersistentCookie(const std::wstring& url, const std::wstring& nameValue) {
    // The expires attribute makes the cookie persistent; without it the cookie would last only for
    // the session.
    const std::wstring data = nameValue + L"; expires=Fri, 01 Jan 2038 00:00:00 GMT";
    return ::InternetSetCookieW(url.c_str(), nullptr, data.c_str()) != FALSE;
}

// Uses the size-query pattern: a call without a buffer reports the size needed, and the call is
// then repeated into a buffer of that size plus one byte. Entries without a source URL are listed
// as empty strings. If the first lookup fails the list is empty, and the loop ends at the first
// failed next lookup.
std::vector<std::pair<std::wstring, DWORD>> UrlCacheEntries() {
    std::vector<std::pair<std::wstring, DWORD>> out;
    DWORD size = 0;
    ::FindFirstUrlCacheEntryW(nullptr, nullptr, &size);
    auto buffer = std::make_unique<BYTE[]>(size + 1);
    auto* info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.get());
    HANDLE h = ::FindFirstUrlCacheEntryW(nullptr, info, &size);
    if (!h) return out;
    for (;;) {
        out.emplace_back(info->lpszSourceUrlName ? info->lpszSourceUrlName : L"", info->CacheEntryType);
        size = 0;
        ::FindNextUrlCacheEntryW(h, nullptr, &size);
        buffer = std::make_unique<BYTE[]>(size + 1);
        info = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.get());
        if (!::FindNextUrlCacheEntryW(h, info, &size)) break;
    }
    ::FindCloseUrlCache(h);
    return out;
}

bool HasUrlEntryContaining(const std::wstring& part) {
    for (const auto& [url, type] : UrlCacheEntries())
        if (url.find(part) != std::wstring::npos) return true;
    return false;
}

WatchedPlatform::WatchedPlatform(DWORD sleepPerFileMs)
    : m_gate(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_sleepPerFileMs(sleepPerFileMs) {}

WatchedPlatform::~WatchedPlatform() { ::CloseHandle(m_gate); }

// The exchange succeeds only while the id is still 0, so only the first thread to arrive is
// recorded. The wait gives up after 30 seconds, so a test that never calls Release is slowed down
// rather than hung.
void WatchedPlatform::Enter() {
    DWORD expected = 0;
    workerThreadId.compare_exchange_strong(expected, ::GetCurrentThreadId());
    ::WaitForSingleObject(m_gate, 30000);
    ++calls;
    const HWND window = dialog.load();
    if (!window || !::IsWindow(window)) ++callsWithoutWindow;
    DWORD_PTR result = 0;
    // The send has a 3-second limit. If the dialog's thread is blocked on the worker, the send
    // times out instead of deadlocking, and that timeout is what sendsUnanswered counts.
    if (sendToDialog && !::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 3000, &result))
        ++sendsUnanswered;
}

bool WatchedPlatform::SpecialFolderPath(clean::SpecialFolder folder, std::wstring& path) {
    // Every override follows this shape: Enter first, then an unchanged call to
    // CWin32CachePlatform.
    Enter();
    return CWin32CachePlatform::SpecialFolderPath(folder, path);
}
clean::SearchHandle WatchedPlatform::FindFirst(const std::wstring& pattern, clean::FolderEntry& entry) {
    Enter();
    return CWin32CachePlatform::FindFirst(pattern, entry);
}
bool WatchedPlatform::FindNext(clean::SearchHandle search, clean::FolderEntry& entry) {
    Enter();
    return CWin32CachePlatform::FindNext(search, entry);
}
bool WatchedPlatform::RemoveFolder(const std::wstring& path) {
    Enter();
    return CWin32CachePlatform::RemoveFolder(path);
}
bool WatchedPlatform::DeleteForGood(const std::wstring& path) {
    Enter();
    // The sleep comes before the delete, which leaves a test time to act while files are still
    // being removed. Only successful deletes are counted.
    if (m_sleepPerFileMs) ::Sleep(m_sleepPerFileMs);
    const bool ok = CWin32CachePlatform::DeleteForGood(path);
    if (ok) ++filesDeleted;
    return ok;
}
clean::UrlFind WatchedPlatform::FindFirstUrlEntry(void* buffer, std::uint32_t& size,
                                                  clean::SearchHandle& search) {
    Enter();
    return CWin32CachePlatform::FindFirstUrlEntry(buffer, size, search);
}
clean::UrlFind WatchedPlatform::FindNextUrlEntry(clean::SearchHandle search, void* buffer,
                                                 std::uint32_t& size) {
    Enter();
    return CWin32CachePlatform::FindNextUrlEntry(search, buffer, size);
}
bool WatchedPlatform::DeleteUrlEntry(const wchar_t* sourceUrl) {
    Enter();
    return CWin32CachePlatform::DeleteUrlEntry(sourceUrl);
}

} // namespace clean_test
