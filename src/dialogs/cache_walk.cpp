#include "dialogs/cache_walk.h"

#include <memory>

#include "dialogs/extended_path.h"

namespace clean {

namespace {

bool Cancelled(const std::atomic<bool>& cancel) { return cancel.load(std::memory_order_relaxed); }

bool IsKeptOrDotEntry(const std::wstring& name) {
    return name == L"." || name == L".." || name == kKeptFileName;
}

// One open search of the platform, closed when the owner goes, however the walk is left.
class OwnedSearch {
public:
    using Close = void (CachePlatform::*)(SearchHandle);

    OwnedSearch(CachePlatform& platform, Close close, SearchHandle search = kNoSearch)
        : m_platform(platform), m_close(close), m_search(search) {}
    ~OwnedSearch() { Adopt(kNoSearch); }
    OwnedSearch(const OwnedSearch&) = delete;
    OwnedSearch& operator=(const OwnedSearch&) = delete;

    // Takes `search` over, closing the one held before.
    void Adopt(SearchHandle search) {
        if (m_search != kNoSearch) (m_platform.*m_close)(m_search);
        m_search = search;
    }
    SearchHandle get() const { return m_search; }

private:
    CachePlatform& m_platform;
    Close m_close;
    SearchHandle m_search;
};

using EntryBuffer = std::unique_ptr<std::byte[]>;

// A buffer of exactly `size` bytes, made anew: the old one is freed first.
void Remake(EntryBuffer& buffer, std::uint32_t size) {
    buffer.reset();
    buffer = std::make_unique<std::byte[]>(size);
}

// Reads the entry the find call `find(buffer, size)` yields into `buffer`, made for
// exactly its size: a size query, then the fetch, which is made again with the size now
// reported while the entry keeps growing. A failure passes that entry over and asks for
// the next. False at the end of the enumeration, or after kUrlFindTries calls in a row
// without an entry.
template <class Find> bool FetchEntry(Find find, EntryBuffer& buffer) {
    std::uint32_t size = 0;
    bool withBuffer = false;
    UrlFind result = find(nullptr, size);
    for (int tries = 1; tries < kUrlFindTries; ++tries) {
        switch (result) {
        case UrlFind::NoMoreEntries:
            return false;
        case UrlFind::Found:
            if (withBuffer) return true;
            [[fallthrough]]; // nothing was read: a platform fault, taken as a failure
        case UrlFind::Failed:
            size = 0;
            withBuffer = false;
            result = find(nullptr, size);
            break;
        case UrlFind::BufferTooSmall:
            Remake(buffer, size);
            withBuffer = true;
            result = find(buffer.get(), size);
            break;
        }
    }
    return result == UrlFind::Found && withBuffer;
}

void WipeTree(CachePlatform& platform, const std::wstring& folder, const std::atomic<bool>& cancel);

void WipeEntry(CachePlatform& platform, const std::wstring& folder, const FolderEntry& entry,
               const std::atomic<bool>& cancel) {
    const std::wstring path = folder + L"\\" + entry.name;
    if (entry.attributes & kAttrReparsePoint) {
        // A link: only the link itself may go. Its attributes are not touched either,
        // since changing them could reach what it points to.
        if (entry.attributes & kAttrDirectory)
            platform.RemoveFolder(path);
        else
            platform.DeleteForGood(path);
        return;
    }
    const std::uint32_t attributes = platform.ReadAttributes(path);
    if (attributes != kInvalidAttributes && (attributes & kAttrReadOnly))
        platform.WriteAttributes(path, attributes & ~kAttrReadOnly);
    if (entry.attributes & kAttrDirectory) {
        WipeTree(platform, path, cancel);
        platform.RemoveFolder(path);
    } else {
        platform.DeleteForGood(path);
    }
}

// WipeFolder on a folder already in the "\\?\" form.
void WipeTree(CachePlatform& platform, const std::wstring& folder, const std::atomic<bool>& cancel) {
    FolderEntry entry;
    const OwnedSearch search(
        platform, &CachePlatform::CloseSearch, platform.FindFirst(folder + L"\\*.*", entry));
    if (search.get() == kNoSearch) return;
    do {
        if (!IsKeptOrDotEntry(entry.name)) WipeEntry(platform, folder, entry, cancel);
    } while (!Cancelled(cancel) && platform.FindNext(search.get(), entry));
}

} // namespace

void WipeUrlCache(CachePlatform& platform, bool cookies, const std::atomic<bool>& cancel) {
    OwnedSearch search(platform, &CachePlatform::CloseUrlSearch);
    EntryBuffer buffer;
    const auto findFirst = [&](void* into, std::uint32_t& size) {
        SearchHandle opened = kNoSearch;
        const UrlFind result = platform.FindFirstUrlEntry(into, size, opened);
        if (opened != kNoSearch) search.Adopt(opened);
        return result;
    };
    const auto findNext = [&](void* into, std::uint32_t& size) {
        return platform.FindNextUrlEntry(search.get(), into, size);
    };
    if (!FetchEntry(findFirst, buffer) || search.get() == kNoSearch) return;
    do {
        const UrlCacheEntry entry = platform.EntryIn(buffer.get());
        const bool isCookie = (entry.type & kCookieCacheEntry) != 0;
        if (isCookie == cookies && entry.sourceUrl) platform.DeleteUrlEntry(entry.sourceUrl);
    } while (!Cancelled(cancel) && FetchEntry(findNext, buffer));
}

void WipeFolder(CachePlatform& platform, const std::wstring& folder, const std::atomic<bool>& cancel) {
    WipeTree(platform, ExtendedLengthPath(folder), cancel);
}

void CleanAll(CachePlatform& platform, const std::atomic<bool>& cancel) {
    std::wstring path;
    WipeUrlCache(platform, true, cancel);
    if (platform.SpecialFolderPath(SpecialFolder::Cookies, path)) WipeFolder(platform, path, cancel);
    WipeUrlCache(platform, false, cancel);
    if (platform.SpecialFolderPath(SpecialFolder::InternetCache, path)) WipeFolder(platform, path, cancel);
}

} // namespace clean
