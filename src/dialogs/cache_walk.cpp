#include "dialogs/cache_walk.h"

#include <memory>

namespace clean {

namespace {

bool Cancelled(const std::atomic<bool>& cancel) { return cancel.load(std::memory_order_relaxed); }

bool Skipped(const std::wstring& name) { return name == L"." || name == L".." || name == kKeptFileName; }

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
        WipeFolder(platform, path, cancel);
        platform.RemoveFolder(path);
    } else {
        platform.DeleteForGood(path);
    }
}

} // namespace

void WipeUrlCache(CachePlatform& platform, bool cookies, const std::atomic<bool>& cancel) {
    std::uint32_t size = 0;
    platform.FindFirstUrlEntry(nullptr, size);
    auto buffer = std::make_unique<std::byte[]>(size);
    const SearchHandle search = platform.FindFirstUrlEntry(buffer.get(), size);
    if (search == kNoSearch) return;
    for (;;) {
        const UrlCacheEntry entry = platform.EntryIn(buffer.get());
        const bool isCookie = (entry.type & kCookieCacheEntry) != 0;
        if (isCookie == cookies && entry.sourceUrl) platform.DeleteUrlEntry(entry.sourceUrl);

        size = 0;
        platform.FindNextUrlEntry(search, nullptr, size);
        buffer.reset();
        buffer = std::make_unique<std::byte[]>(size);
        if (Cancelled(cancel) || !platform.FindNextUrlEntry(search, buffer.get(), size)) break;
    }
    platform.CloseUrlSearch(search);
}

void WipeFolder(CachePlatform& platform, const std::wstring& folder, const std::atomic<bool>& cancel) {
    FolderEntry entry;
    const SearchHandle search = platform.FindFirst(folder + L"\\*.*", entry);
    if (search == kNoSearch) return;
    do {
        if (!Skipped(entry.name)) WipeEntry(platform, folder, entry, cancel);
    } while (!Cancelled(cancel) && platform.FindNext(search, entry));
    platform.CloseSearch(search);
}

void CleanAll(CachePlatform& platform, const std::atomic<bool>& cancel) {
    std::wstring path;
    WipeUrlCache(platform, true, cancel);
    if (platform.SpecialFolderPath(SpecialFolder::Cookies, path)) WipeFolder(platform, path, cancel);
    WipeUrlCache(platform, false, cancel);
    if (platform.SpecialFolderPath(SpecialFolder::InternetCache, path)) WipeFolder(platform, path, cancel);
}

} // namespace clean
