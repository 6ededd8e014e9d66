// The cleaner's platform operations on the real system: the shell's special folders,
// the file-search functions and WinINet's URL cache of the current user.
#pragma once

#include "dialogs/cache_walk.h"
#include "framework/delay_load.h"

class CWin32CachePlatform : public clean::CachePlatform {
public:
    bool SpecialFolderPath(clean::SpecialFolder folder, std::wstring& path) override;

    clean::SearchHandle FindFirst(const std::wstring& pattern, clean::FolderEntry& entry) override;
    bool FindNext(clean::SearchHandle search, clean::FolderEntry& entry) override;
    void CloseSearch(clean::SearchHandle search) override;
    std::uint32_t ReadAttributes(const std::wstring& path) override;
    bool WriteAttributes(const std::wstring& path, std::uint32_t attributes) override;
    bool RemoveFolder(const std::wstring& path) override;
    bool DeleteForGood(const std::wstring& path) override;

    clean::UrlFind FindFirstUrlEntry(void* buffer, std::uint32_t& size, clean::SearchHandle& search) override;
    clean::UrlFind FindNextUrlEntry(clean::SearchHandle search, void* buffer, std::uint32_t& size) override;
    void CloseUrlSearch(clean::SearchHandle search) override;
    clean::UrlCacheEntry EntryIn(const void* buffer) override;
    bool DeleteUrlEntry(const wchar_t* sourceUrl) override;

private:
    // Both are delay-loaded and the cleaner's worker calls into them: they are loaded
    // where the platform is made, on the thread that starts the worker.
    fw::CModulePin m_shell{L"shell32.dll"};
    fw::CModulePin m_wininet{L"wininet.dll"};
};
