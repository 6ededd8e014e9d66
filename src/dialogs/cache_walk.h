// The cache cleaner's walks over the URL cache and the cookie and cache folders,
// written against the few platform operations they need so that they run without
// windows (and against fakes in tests).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace clean {

// File attribute bits and the cookie bit of a URL-cache entry's type, as the system defines them.
constexpr std::uint32_t kAttrReadOnly = 0x00000001;
constexpr std::uint32_t kAttrDirectory = 0x00000010;
constexpr std::uint32_t kAttrReparsePoint = 0x00000400;
constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;
constexpr std::uint32_t kCookieCacheEntry = 0x00100000;

// The file every folder keeps.
inline constexpr const wchar_t* kKeptFileName = L"desktop.ini";

enum class SpecialFolder { Cookies, InternetCache };

struct FolderEntry {
    std::wstring name;
    std::uint32_t attributes = 0; // as the folder search reports them
};

// What the walks read from one URL-cache entry.
struct UrlCacheEntry {
    const wchar_t* sourceUrl = nullptr;
    std::uint32_t type = 0;
};

using SearchHandle = std::uintptr_t; // 0: no search
constexpr SearchHandle kNoSearch = 0;

// How a URL-cache find call went.
enum class UrlFind {
    Found,          // the entry is in the buffer
    BufferTooSmall, // no buffer or one too small: `size` now holds the bytes the entry needs
    NoMoreEntries,  // the enumeration is over (or the cache is empty)
    Failed,         // any other failure to read the entry
};

class CachePlatform {
public:
    virtual ~CachePlatform() = default;

    // The folder's path, or false when it cannot be had.
    virtual bool SpecialFolderPath(SpecialFolder folder, std::wstring& path) = 0;

    // Folder search over `pattern` (a folder followed by "\*.*"); "." and ".." included.
    // Paths are taken as the walks pass them (in the "\\?\" form, see ExtendedLengthPath).
    virtual SearchHandle FindFirst(const std::wstring& pattern, FolderEntry& entry) = 0;
    virtual bool FindNext(SearchHandle search, FolderEntry& entry) = 0;
    virtual void CloseSearch(SearchHandle search) = 0;
    virtual std::uint32_t ReadAttributes(const std::wstring& path) = 0;
    virtual bool WriteAttributes(const std::wstring& path, std::uint32_t attributes) = 0;
    virtual bool RemoveFolder(const std::wstring& path) = 0;
    // Deletes a file for good, with no dialog of any kind.
    virtual bool DeleteForGood(const std::wstring& path) = 0;

    // URL-cache enumeration. `buffer` holds `size` bytes. FindFirstUrlEntry sets `search`
    // only when it finds an entry.
    virtual UrlFind FindFirstUrlEntry(void* buffer, std::uint32_t& size, SearchHandle& search) = 0;
    virtual UrlFind FindNextUrlEntry(SearchHandle search, void* buffer, std::uint32_t& size) = 0;
    virtual void CloseUrlSearch(SearchHandle search) = 0;
    // The fields of an entry a successful find call wrote into `buffer`.
    virtual UrlCacheEntry EntryIn(const void* buffer) = 0;
    virtual bool DeleteUrlEntry(const wchar_t* sourceUrl) = 0;
};

// Deletes the URL-cache entries whose type has the cookie bit (cookies) or lacks it
// (!cookies). Each entry is read into a buffer made for exactly its size; an entry that
// has grown since its size was learnt is fetched again with the size now reported. An
// entry that cannot be read for another reason is passed over. The walk ends when the
// enumeration reports no more entries, when a raised `cancel` is seen after the entry in
// hand, or, should the system keep failing without moving on, after kUrlFindTries calls
// in a row that brought no entry.
constexpr int kUrlFindTries = 16;
void WipeUrlCache(CachePlatform& platform, bool cookies, const std::atomic<bool>& cancel);

// Deletes what is inside `folder`, recursively, keeping every file named exactly
// "desktop.ini"; emptied sub-folders are removed, `folder` itself stays. Every path is
// passed to the platform in the "\\?\" form, so that names ending in a dot or a space
// and paths past MAX_PATH are reached like any other. An entry
// that is a reparse point (a junction or symbolic link) is never entered and its
// attributes are left alone: a link to a folder is removed as a link at most, and
// whatever it points to stays. A raised `cancel` ends each level after its entry in
// hand; every level still tries to remove the folder it has just left. Every search a
// walk opens is closed however the walk is left.
void WipeFolder(CachePlatform& platform, const std::wstring& folder, const std::atomic<bool>& cancel);

// The worker's four steps, all of which always run: cookie entries, the cookies
// folder, the other entries, the temporary-internet-files folder.
void CleanAll(CachePlatform& platform, const std::atomic<bool>& cancel);

} // namespace clean
