// An in-memory file system and URL cache behind the cleaner's platform interface,
// with the system's rules where the walks depend on them: searches list "." and ".."
// first, read-only files and folders and locked entries refuse to go, a folder must be
// empty to be removed, a link to a folder lists its target's entries, and a path
// reaches a file as Win32 path rules let it (see SystemName).
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "dialogs/cache_walk.h"

namespace fake {

using clean::FolderEntry;
using clean::SearchHandle;

struct Node {
    std::uint32_t attributes = 0;
    std::wstring linkTarget; // for a reparse point
    bool locked = false;     // in use: cannot be deleted or removed
    bool unlistable = false; // a folder whose search fails
};

struct UrlEntry {
    std::wstring url;
    std::uint32_t type = 0;
    bool locked = false;
    std::uint32_t extraBytes = 0; // the entry's other variable fields (headers, file name)
    // The entry grows by `growBy` bytes right after each of its next `growths` sizes is
    // reported, as an entry the running page writes to does.
    std::uint32_t growBy = 0;
    int growths = 0;
    bool unreadable = false; // a fetch fails for another reason than its size
};

class Platform : public clean::CachePlatform {
public:
    std::map<std::wstring, Node> nodes; // full path -> entry; roots included
    std::vector<UrlEntry> urls;
    std::map<clean::SpecialFolder, std::wstring> special;
    std::vector<std::wstring> log;                  // every change attempted, in order
    std::vector<std::wstring> patterns;             // every folder search started
    std::function<void(const std::wstring&)> onLog; // sees each log line once written
    std::vector<std::wstring> urlBufferErrors;      // buffers not made anew of exactly the entry's size
    int openSearches = 0;
    bool stuck = false; // every FindNextUrlEntry fails, without moving on
    int urlFindNextCalls = 0;

    void Dir(const std::wstring& path, std::uint32_t extra = 0) {
        nodes[path] = Node{clean::kAttrDirectory | extra, {}, false, false};
    }
    void File(const std::wstring& path, std::uint32_t attributes = 0x20) {
        nodes[path] = Node{attributes, {}, false, false};
    }
    void Link(const std::wstring& path, const std::wstring& target) {
        nodes[path] = Node{clean::kAttrDirectory | clean::kAttrReparsePoint, target, false, false};
    }
    bool Has(const std::wstring& path) const { return nodes.count(path) != 0; }
    std::vector<std::wstring> Paths() const {
        std::vector<std::wstring> out;
        for (const auto& [path, node] : nodes)
            out.push_back(path);
        return out;
    }

    bool SpecialFolderPath(clean::SpecialFolder folder, std::wstring& path) override {
        auto it = special.find(folder);
        if (it == special.end()) return false;
        path = it->second;
        return true;
    }

    SearchHandle FindFirst(const std::wstring& pattern, FolderEntry& entry) override {
        patterns.push_back(pattern);
        const std::wstring suffix = L"\\*.*";
        const auto named = SystemName(pattern);
        if (!named || !named->ends_with(suffix)) return clean::kNoSearch;
        const std::wstring folder = Resolve(named->substr(0, named->size() - suffix.size()));
        auto it = nodes.find(folder);
        if (it == nodes.end() || !(it->second.attributes & clean::kAttrDirectory) || it->second.unlistable)
            return clean::kNoSearch;
        std::vector<FolderEntry> listed{{L".", clean::kAttrDirectory}, {L"..", clean::kAttrDirectory}};
        for (const auto& [path, node] : nodes)
            if (ParentOf(path) == folder) listed.push_back({path.substr(folder.size() + 1), node.attributes});
        const SearchHandle handle = m_nextHandle++;
        m_searches[handle] = {std::move(listed), 0};
        ++openSearches;
        entry = m_searches[handle].first[0];
        return handle;
    }
    bool FindNext(SearchHandle search, FolderEntry& entry) override {
        auto& [listed, at] = m_searches.at(search);
        if (++at >= listed.size()) return false;
        entry = listed[at];
        return true;
    }
    void CloseSearch(SearchHandle search) override {
        m_searches.erase(search);
        --openSearches;
    }
    std::uint32_t ReadAttributes(const std::wstring& path) override {
        const auto named = SystemName(path);
        if (!named) return clean::kInvalidAttributes;
        auto it = nodes.find(ResolveParent(*named));
        return it == nodes.end() ? clean::kInvalidAttributes : it->second.attributes;
    }
    // Like a platform that changes what a link points to, not the link.
    bool WriteAttributes(const std::wstring& path, std::uint32_t attributes) override {
        const auto named = SystemName(path);
        Log(L"attr " + named.value_or(path));
        if (!named) return false;
        auto it = nodes.find(Resolve(*named));
        if (it == nodes.end()) return false;
        it->second.attributes = attributes;
        return true;
    }
    bool RemoveFolder(const std::wstring& path) override {
        const auto named = SystemName(path);
        if (!named) return Refuse(L"rmdir ", path);
        const std::wstring at = ResolveParent(*named);
        auto it = nodes.find(at);
        bool ok = it != nodes.end() && (it->second.attributes & clean::kAttrDirectory) &&
                  !it->second.locked && !(it->second.attributes & clean::kAttrReadOnly);
        if (ok && !(it->second.attributes & clean::kAttrReparsePoint))
            for (const auto& [p, n] : nodes)
                if (ParentOf(p) == at) ok = false;
        if (ok) nodes.erase(it);
        Log(L"rmdir " + *named + (ok ? L"" : L" failed"));
        return ok;
    }
    bool DeleteForGood(const std::wstring& path) override {
        const auto named = SystemName(path);
        if (!named) return Refuse(L"del ", path);
        auto it = nodes.find(ResolveParent(*named));
        const bool ok = it != nodes.end() && !(it->second.attributes & clean::kAttrDirectory) &&
                        !it->second.locked && !(it->second.attributes & clean::kAttrReadOnly);
        if (ok) nodes.erase(it);
        Log(L"del " + *named + (ok ? L"" : L" failed"));
        return ok;
    }

    clean::UrlFind FindFirstUrlEntry(void* buffer, std::uint32_t& size, SearchHandle& search) override {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < urls.size(); ++i)
            if (!urls[i].url.empty()) order.push_back(i);
        if (order.empty()) return clean::UrlFind::NoMoreEntries;
        const clean::UrlFind result = Fill(order[0], buffer, size);
        if (result != clean::UrlFind::Found) return result;
        search = m_nextHandle++;
        m_urlSearches[search] = {std::move(order), 0};
        ++openSearches;
        return result;
    }
    clean::UrlFind FindNextUrlEntry(SearchHandle search, void* buffer, std::uint32_t& size) override {
        auto& [order, at] = m_urlSearches.at(search);
        ++urlFindNextCalls;
        if (stuck) return clean::UrlFind::Failed;
        // An entry deleted meanwhile is passed over, as the system's enumeration does.
        std::size_t next = at + 1;
        while (next < order.size() && urls[order[next]].url.empty())
            ++next;
        if (next >= order.size()) return clean::UrlFind::NoMoreEntries;
        const clean::UrlFind result = Fill(order[next], buffer, size);
        // An entry that cannot be read is passed over by the enumeration.
        if (result == clean::UrlFind::Found || result == clean::UrlFind::Failed) at = next;
        return result;
    }
    void CloseUrlSearch(SearchHandle search) override {
        m_urlSearches.erase(search);
        --openSearches;
    }
    clean::UrlCacheEntry EntryIn(const void* buffer) override {
        Header h;
        std::memcpy(&h, buffer, sizeof h);
        return {reinterpret_cast<const wchar_t*>(static_cast<const char*>(buffer) + sizeof h), h.type};
    }
    bool DeleteUrlEntry(const wchar_t* sourceUrl) override {
        bool ok = false;
        for (UrlEntry& e : urls)
            if (!e.url.empty() && e.url == sourceUrl && !e.locked) {
                e.url.clear(); // gone; its slot stays so enumeration order is kept
                ok = true;
            }
        Log(L"url- " + std::wstring(sourceUrl) + (ok ? L"" : L" failed"));
        return ok;
    }
    std::vector<std::wstring> RemainingUrls() const {
        std::vector<std::wstring> out;
        for (const UrlEntry& e : urls)
            if (!e.url.empty()) out.push_back(e.url);
        return out;
    }

    // The name a path reaches, as Win32 path rules make it. The "\\?\" form is taken as
    // it is ("\\?\UNC\server\share" being "\\server\share"); any other path of
    // MAX_PATH characters or more is refused, and each of its names loses its trailing
    // dots and spaces, so that such a name is missed (or another file is reached).
    static std::optional<std::wstring> SystemName(const std::wstring& path) {
        if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
        if (path.starts_with(L"\\\\?\\")) return path.substr(4);
        if (path.size() >= kMaxPath) return std::nullopt;
        std::wstring out;
        std::size_t start = 0;
        for (;;) {
            const auto slash = path.find(L'\\', start);
            std::wstring name =
                path.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
            if (name != L"." && name != L"..")
                while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
                    name.pop_back();
            out += name;
            if (slash == std::wstring::npos) return out;
            out += L'\\';
            start = slash + 1;
        }
    }

private:
    static constexpr std::size_t kMaxPath = 260; // characters, the terminating NUL included

    bool Refuse(const wchar_t* what, const std::wstring& path) {
        Log(what + path + L" failed");
        return false;
    }

    struct Header {
        std::uint32_t type;
        std::uint32_t bytes;
    };

    static std::wstring ParentOf(const std::wstring& path) {
        const auto slash = path.rfind(L'\\');
        return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    }
    // The path with every link along it replaced by its target.
    std::wstring Resolve(const std::wstring& path) const {
        std::wstring done;
        std::size_t start = 0;
        for (;;) {
            const auto slash = path.find(L'\\', start);
            done = path.substr(0, slash == std::wstring::npos ? path.size() : slash);
            if (auto it = nodes.find(done); it != nodes.end() && !it->second.linkTarget.empty())
                return Resolve(it->second.linkTarget + path.substr(done.size()));
            if (slash == std::wstring::npos) return path;
            start = slash + 1;
        }
    }
    // Links along the way are followed, the last name is taken as it is.
    std::wstring ResolveParent(const std::wstring& path) const {
        const auto slash = path.rfind(L'\\');
        if (slash == std::wstring::npos) return path;
        return Resolve(path.substr(0, slash)) + path.substr(slash);
    }
    // Writes entry i into buffer when `size` is enough; always reports the size it needs.
    clean::UrlFind Fill(std::size_t i, void* buffer, std::uint32_t& size) {
        UrlEntry& e = urls[i];
        const auto needed =
            static_cast<std::uint32_t>(sizeof(Header) + (e.url.size() + 1) * sizeof(wchar_t) + e.extraBytes);
        if (!buffer || size < needed) {
            size = needed;
            if (e.growths > 0) {
                --e.growths;
                e.extraBytes += e.growBy;
            }
            return clean::UrlFind::BufferTooSmall;
        }
        if (e.unreadable) return clean::UrlFind::Failed;
        if (size != needed) urlBufferErrors.push_back(L"larger buffer for " + e.url);
#if defined(__SANITIZE_ADDRESS__)
        if (m_lastBuffer && !__asan_address_is_poisoned(m_lastBuffer))
            urlBufferErrors.push_back(L"previous buffer still alive at " + e.url);
#endif
        m_lastBuffer = buffer;
        const Header h{e.type, needed};
        std::memcpy(buffer, &h, sizeof h);
        // Every byte the entry needs is written: a shorter buffer is caught by the sanitizer.
        char* at = static_cast<char*>(buffer) + sizeof h;
        std::memcpy(at, e.url.c_str(), (e.url.size() + 1) * sizeof(wchar_t));
        std::memset(at + (e.url.size() + 1) * sizeof(wchar_t), 0, e.extraBytes);
        return clean::UrlFind::Found;
    }
    void Log(const std::wstring& line) {
        log.push_back(line);
        if (onLog) onLog(line);
    }

    SearchHandle m_nextHandle = 1;
    std::map<SearchHandle, std::pair<std::vector<FolderEntry>, std::size_t>> m_searches;
    std::map<SearchHandle, std::pair<std::vector<std::size_t>, std::size_t>> m_urlSearches;
    void* m_lastBuffer = nullptr;
};

} // namespace fake
