#include "dialogs/extended_path.h"

#include <vector>

namespace clean {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The names of `rest` with "." and ".." resolved; ".." never climbs above the root.
std::vector<std::wstring> Names(const std::wstring& rest) {
    std::vector<std::wstring> names;
    std::wstring name;
    auto take = [&] {
        if (name == L"..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != L".") {
            names.push_back(name);
        }
        name.clear();
    };
    for (wchar_t c : rest)
        if (IsSeparator(c))
            take();
        else
            name.push_back(c);
    take();
    return names;
}

std::wstring Join(std::wstring out, const std::vector<std::wstring>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out.push_back(L'\\');
        out += names[i];
    }
    return out;
}

} // namespace

std::wstring ExtendedLengthPath(const std::wstring& path) {
    const bool deviceForm = path.size() >= 4 && IsSeparator(path[0]) &&
                            (IsSeparator(path[1]) || path[1] == L'?') &&
                            (path[2] == L'?' || path[2] == L'.') && IsSeparator(path[3]);
    if (deviceForm) return path;
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]))
        return Join(std::wstring(L"\\\\?\\") + path[0] + L":\\", Names(path.substr(3)));
    if (path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // \\server\share\...: ".." stops at the share.
        std::size_t at = 2;
        auto nextName = [&] {
            while (at < path.size() && IsSeparator(path[at]))
                ++at;
            const std::size_t start = at;
            while (at < path.size() && !IsSeparator(path[at]))
                ++at;
            return path.substr(start, at - start);
        };
        const std::wstring server = nextName();
        const std::wstring share = nextName();
        if (server.empty() || share.empty()) return path;
        std::vector<std::wstring> names = Names(path.substr(at));
        names.insert(names.begin(), {server, share});
        return Join(L"\\\\?\\UNC\\", names);
    }
    return path;
}

} // namespace clean
