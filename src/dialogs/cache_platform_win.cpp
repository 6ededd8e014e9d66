#include "dialogs/cache_platform_win.h"

#include <windows.h>
#include <shlobj.h>
#include <wininet.h>

namespace {

clean::SearchHandle ToSearch(HANDLE h) { return reinterpret_cast<clean::SearchHandle>(h); }
HANDLE FromSearch(clean::SearchHandle s) { return reinterpret_cast<HANDLE>(s); }

void Copy(const WIN32_FIND_DATAW& data, clean::FolderEntry& entry) {
    entry.name = data.cFileName;
    entry.attributes = data.dwFileAttributes;
}

// What a failed URL-cache find call meant.
clean::UrlFind FailureOfLastCall() {
    switch (::GetLastError()) {
    case ERROR_INSUFFICIENT_BUFFER:
        return clean::UrlFind::BufferTooSmall;
    case ERROR_NO_MORE_ITEMS:
        return clean::UrlFind::NoMoreEntries;
    default:
        return clean::UrlFind::Failed;
    }
}

} // namespace

bool CWin32CachePlatform::SpecialFolderPath(clean::SpecialFolder folder, std::wstring& path) {
    wchar_t buffer[MAX_PATH] = {};
    const int csidl = folder == clean::SpecialFolder::Cookies ? CSIDL_COOKIES : CSIDL_INTERNET_CACHE;
    if (!::SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE)) return false;
    path = buffer;
    return true;
}

clean::SearchHandle CWin32CachePlatform::FindFirst(const std::wstring& pattern, clean::FolderEntry& entry) {
    WIN32_FIND_DATAW data{};
    HANDLE h = ::FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return clean::kNoSearch;
    Copy(data, entry);
    return ToSearch(h);
}

bool CWin32CachePlatform::FindNext(clean::SearchHandle search, clean::FolderEntry& entry) {
    WIN32_FIND_DATAW data{};
    if (!::FindNextFileW(FromSearch(search), &data)) return false;
    Copy(data, entry);
    return true;
}

void CWin32CachePlatform::CloseSearch(clean::SearchHandle search) { ::FindClose(FromSearch(search)); }

std::uint32_t CWin32CachePlatform::ReadAttributes(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str());
}

bool CWin32CachePlatform::WriteAttributes(const std::wstring& path, std::uint32_t attributes) {
    return ::SetFileAttributesW(path.c_str(), attributes) != FALSE;
}

bool CWin32CachePlatform::RemoveFolder(const std::wstring& path) {
    return ::RemoveDirectoryW(path.c_str()) != FALSE;
}

// DeleteFileW, which takes the "\\?\" form the walks pass, rather than the shell's file
// operation, which is bound to MAX_PATH. Nothing goes to the recycle bin, nothing is shown.
bool CWin32CachePlatform::DeleteForGood(const std::wstring& path) {
    return ::DeleteFileW(path.c_str()) != FALSE;
}

clean::UrlFind CWin32CachePlatform::FindFirstUrlEntry(void* buffer, std::uint32_t& size,
                                                      clean::SearchHandle& search) {
    DWORD bytes = size;
    HANDLE h = ::FindFirstUrlCacheEntryW(nullptr, static_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer), &bytes);
    const clean::UrlFind result = h ? clean::UrlFind::Found : FailureOfLastCall();
    size = bytes;
    if (h) search = ToSearch(h);
    return result;
}

clean::UrlFind CWin32CachePlatform::FindNextUrlEntry(clean::SearchHandle search, void* buffer,
                                                     std::uint32_t& size) {
    DWORD bytes = size;
    const BOOL ok = ::FindNextUrlCacheEntryW(
        FromSearch(search), static_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer), &bytes);
    const clean::UrlFind result = ok ? clean::UrlFind::Found : FailureOfLastCall();
    size = bytes;
    return result;
}

void CWin32CachePlatform::CloseUrlSearch(clean::SearchHandle search) {
    ::FindCloseUrlCache(FromSearch(search));
}

clean::UrlCacheEntry CWin32CachePlatform::EntryIn(const void* buffer) {
    const auto* info = static_cast<const INTERNET_CACHE_ENTRY_INFOW*>(buffer);
    return {info->lpszSourceUrlName, info->CacheEntryType};
}

bool CWin32CachePlatform::DeleteUrlEntry(const wchar_t* sourceUrl) {
    return ::DeleteUrlCacheEntryW(sourceUrl) != FALSE;
}
