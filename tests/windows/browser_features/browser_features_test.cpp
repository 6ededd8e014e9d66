// The browser settings of a launcher build, seen from outside its process: the emulation
// value under the current user's FEATURE_BROWSER_EMULATION key and the navigation sounds
// as urlmon reports them inside the process. The launchers are features_scenario.cpp
// built with the settings on (browser_features_on.exe) and with the defaults
// (browser_features_off.exe), run as real processes, some as copies under other names.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <string>

#include "framework/handles.h"
#include "support/pump.h"

#ifndef FEATURES_TEST_DOCUMENT_MODE
#error "FEATURES_TEST_DOCUMENT_MODE is the document mode browser_features_on.exe was built with"
#endif

namespace {

constexpr wchar_t kEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
constexpr DWORD kMode = FEATURES_TEST_DOCUMENT_MODE;
const std::string kModeAsReported = "4:" + std::to_string(kMode); // REG_DWORD:<mode>

using UniqueKey = fw::UniqueHandle<HKEY, ::RegCloseKey>;
using Report = std::map<std::string, std::string>;

std::wstring TestFolder() {
    wchar_t self[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

UniqueKey OpenEmulationKey(REGSAM access) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER,
                          kEmulationKey,
                          0,
                          nullptr,
                          REG_OPTION_NON_VOLATILE,
                          access,
                          nullptr,
                          &key,
                          nullptr) != ERROR_SUCCESS)
        return UniqueKey();
    return UniqueKey(key);
}

void DeleteValue(const std::wstring& name) {
    if (UniqueKey key = OpenEmulationKey(KEY_SET_VALUE)) ::RegDeleteValueW(key.get(), name.c_str());
}

bool ValueExists(const std::wstring& name) {
    UniqueKey key = OpenEmulationKey(KEY_QUERY_VALUE);
    return key &&
           ::RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// The launchers' value names are the file names they run under; each test removes what
// it may have caused, whatever happened.
struct ValueNames {
    std::vector<std::wstring> names;
    ~ValueNames() {
        for (const auto& name : names)
            DeleteValue(name);
    }
};

// A copy of a built launcher under another file name, in a folder of its own under TEMP.
class RenamedCopy {
public:
    RenamedCopy(const std::wstring& builtName, const std::wstring& newName) {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        m_folder = std::wstring(temp) + L"qs-features-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                   std::to_wstring(::GetTickCount());
        ::CreateDirectoryW(m_folder.c_str(), nullptr);
        m_path = m_folder + L"\\" + newName;
        m_ok = ::CopyFileW((TestFolder() + builtName).c_str(), m_path.c_str(), TRUE) != FALSE;
    }
    ~RenamedCopy() {
        ::DeleteFileW(m_path.c_str());
        ::RemoveDirectoryW(m_folder.c_str());
    }
    bool ok() const { return m_ok; }
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_folder, m_path;
    bool m_ok = false;
};

struct LauncherRun {
    DWORD exitCode = 0xFFFFFFFF;
    Report report;
};

// Runs a launcher until it has closed its login window again (features_scenario.cpp) and
// reads what it reported about the value named `valueName`.
LauncherRun RunLauncher(const std::wstring& exe, const std::wstring& valueName) {
    LauncherRun run;
    wchar_t temp[MAX_PATH], file[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    if (!::GetTempFileNameW(temp, L"qsf", 0, file)) return run;
    std::wstring commandLine = L"\"" + exe + L"\" \"" + file + L"\" \"" + valueName + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (::CreateProcessW(
            exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        fw::UniqueKernelHandle process(pi.hProcess), thread(pi.hThread);
        if (::WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0)
            ::GetExitCodeProcess(pi.hProcess, &run.exitCode);
        else
            ::TerminateProcess(pi.hProcess, 99);
    }
    std::ifstream in{std::filesystem::path(file)};
    for (std::string line; std::getline(in, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            run.report[line.substr(0, eq)] = line.substr(eq + 1);
    in.close();
    ::DeleteFileW(file);
    return run;
}

// A name no other run uses, so a test owns its value.
std::wstring UniqueExeName(const wchar_t* stem) {
    return std::wstring(stem) + L" " + std::to_wstring(::GetCurrentProcessId()) + L".exe";
}

struct BrowserFeatures : ::testing::Test {
    void SetUp() override { testing_support::ArmWatchdog(150000); }
    ValueNames cleanup;
};

TEST_F(BrowserFeatures, TheLauncherRegistersItsOwnFileNameBeforeItsFirstBrowserControl) {
    const std::wstring name = L"browser_features_on.exe";
    cleanup.names = {name};
    DeleteValue(name);

    const LauncherRun run = RunLauncher(TestFolder() + name, name);

    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_FALSE(run.report.empty()) << "the launcher's windows did not come up";
    EXPECT_EQ(run.report.at("controls"), "1");
    EXPECT_EQ(run.report.at("value_at_control"), kModeAsReported)
        << "written before the first browser control";
    EXPECT_EQ(run.report.at("value_when_up"), kModeAsReported);
}

TEST_F(BrowserFeatures, ARenamedCopyRegistersItsNewNameAndNoOther) {
    const std::wstring builtName = L"browser_features_on.exe", newName = UniqueExeName(L"Renamed Launcher");
    cleanup.names = {builtName, newName};
    DeleteValue(builtName);
    DeleteValue(newName);
    RenamedCopy copy(builtName, newName);
    ASSERT_TRUE(copy.ok());

    const LauncherRun run = RunLauncher(copy.path(), newName);

    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_FALSE(run.report.empty()) << "the launcher's windows did not come up";
    EXPECT_EQ(run.report.at("value_at_control"), kModeAsReported);
    EXPECT_EQ(run.report.at("value_when_up"), kModeAsReported);
    EXPECT_FALSE(ValueExists(builtName)) << "the copy wrote the built file's name";
}

// What stood under the launcher's name before it started.
struct Existing {
    const char* what;
    DWORD type;
    std::vector<BYTE> bytes; // any type but REG_DWORD
    DWORD number;            // REG_DWORD
};

std::vector<BYTE> StringBytes(const std::wstring& text) {
    const auto* first = reinterpret_cast<const BYTE*>(text.c_str());
    return {first, first + (text.size() + 1) * sizeof(wchar_t)};
}

// The number's little-endian bytes, padded with zeros to `size`.
std::vector<BYTE> NumberBytes(DWORD number, std::size_t size = sizeof(DWORD)) {
    std::vector<BYTE> bytes(size);
    for (std::size_t i = 0; i < sizeof(DWORD); ++i)
        bytes[i] = static_cast<BYTE>(number >> (8 * i));
    return bytes;
}

void PrintTo(const Existing& e, std::ostream* os) { *os << e.what; }

struct ExistingValue : BrowserFeatures, ::testing::WithParamInterface<Existing> {};

// A write changes the key's last-write time and signals a change notification on it; the
// notification is asked for before the launcher starts and looked at after it has ended.
// (That an equal value is not written again is checked natively, document_mode_test.cpp:
// Wine's server drops a write of identical data without a notification.)
TEST_P(ExistingValue, IsReplacedByTheLaunchersNumber) {
    const Existing& existing = GetParam();
    const std::wstring name = UniqueExeName(L"Existing Value");
    cleanup.names = {name};
    RenamedCopy copy(L"browser_features_on.exe", name);
    ASSERT_TRUE(copy.ok());
    UniqueKey key = OpenEmulationKey(KEY_SET_VALUE | KEY_NOTIFY);
    ASSERT_TRUE(key);
    if (existing.type == REG_DWORD)
        ASSERT_EQ(::RegSetValueExW(key.get(),
                                   name.c_str(),
                                   0,
                                   REG_DWORD,
                                   reinterpret_cast<const BYTE*>(&existing.number),
                                   sizeof(existing.number)),
                  ERROR_SUCCESS);
    else
        ASSERT_EQ(::RegSetValueExW(key.get(),
                                   name.c_str(),
                                   0,
                                   existing.type,
                                   existing.bytes.data(),
                                   static_cast<DWORD>(existing.bytes.size())),
                  ERROR_SUCCESS);
    fw::UniqueKernelHandle changed(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_EQ(::RegNotifyChangeKeyValue(key.get(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, changed.get(), TRUE),
              ERROR_SUCCESS);

    const LauncherRun run = RunLauncher(copy.path(), name);

    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_FALSE(run.report.empty()) << "the launcher's windows did not come up";
    EXPECT_EQ(run.report.at("value_when_up"), kModeAsReported);
    // The launcher has ended: whatever it wrote has been written.
    EXPECT_EQ(::WaitForSingleObject(changed.get(), 0), static_cast<DWORD>(WAIT_OBJECT_0))
        << "nothing was written";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExistingValue,
    ::testing::Values(Existing{"OtherNumber", REG_DWORD, {}, 7000},
                      Existing{"SameDigitsAsText", REG_SZ, StringBytes(std::to_wstring(kMode)), 0},
                      Existing{"SameNumberAsBinary", REG_BINARY, NumberBytes(kMode), 0},
                      Existing{"SameNumberAsQword", REG_QWORD, NumberBytes(kMode, 8), 0}),
    [](const ::testing::TestParamInfo<Existing>& test) { return std::string(test.param.what); });

TEST_F(BrowserFeatures, ABuildWithoutTheSettingsLeavesTheRegistryAndTheSoundsAlone) {
    const std::wstring name = L"browser_features_off.exe";
    cleanup.names = {name};
    DeleteValue(name);
    UniqueKey key = OpenEmulationKey(KEY_NOTIFY);
    ASSERT_TRUE(key);
    fw::UniqueKernelHandle changed(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_EQ(::RegNotifyChangeKeyValue(key.get(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, changed.get(), TRUE),
              ERROR_SUCCESS);

    const LauncherRun run = RunLauncher(TestFolder() + name, name);

    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_FALSE(run.report.empty()) << "the launcher's windows did not come up";
    EXPECT_EQ(run.report.at("value_when_up"), "missing");
    EXPECT_EQ(::WaitForSingleObject(changed.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "something was written";
    EXPECT_EQ(run.report.at("quiet_when_up"), "0") << "urlmon reports the sounds off without the setting";
}

// Wine's urlmon keeps the per-process feature state and reports it.
TEST_F(BrowserFeatures, TheNavigationSoundsAreOffForTheProcessBeforeItsFirstBrowserControl) {
    const std::wstring name = UniqueExeName(L"Quiet Launcher");
    cleanup.names = {name};
    RenamedCopy copy(L"browser_features_on.exe", name);
    ASSERT_TRUE(copy.ok());

    const LauncherRun run = RunLauncher(copy.path(), name);

    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_FALSE(run.report.empty()) << "the launcher's windows did not come up";
    EXPECT_EQ(run.report.at("quiet_at_control"), "1");
    EXPECT_EQ(run.report.at("quiet_when_up"), "1");
}

// The key made read-only for everyone (as a locked-down profile may have it) for the
// launcher's run; its own security comes back through a handle opened before.
class LockedKey {
public:
    LockedKey() {
        m_key = OpenEmulationKey(READ_CONTROL | WRITE_DAC);
        if (!m_key) return;
        DWORD size = 0;
        ::RegGetKeySecurity(m_key.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
        m_saved.resize(size);
        if (size == 0 || ::RegGetKeySecurity(m_key.get(), DACL_SECURITY_INFORMATION, m_saved.data(), &size) !=
                             ERROR_SUCCESS)
            return;
        PSECURITY_DESCRIPTOR readOnly = nullptr;
        if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &readOnly, nullptr))
            return;
        m_locked = ::RegSetKeySecurity(m_key.get(), DACL_SECURITY_INFORMATION, readOnly) == ERROR_SUCCESS;
        ::LocalFree(readOnly);
    }
    ~LockedKey() {
        if (m_locked) ::RegSetKeySecurity(m_key.get(), DACL_SECURITY_INFORMATION, m_saved.data());
    }
    bool locked() const { return m_locked; }

private:
    UniqueKey m_key;
    std::vector<BYTE> m_saved;
    bool m_locked = false;
};

TEST_F(BrowserFeatures, ARegistryThatRefusesTheWriteChangesNothingElse) {
    const std::wstring name = UniqueExeName(L"Locked Profile");
    cleanup.names = {name};
    DeleteValue(name);
    RenamedCopy copy(L"browser_features_on.exe", name);
    ASSERT_TRUE(copy.ok());
    LauncherRun run;
    {
        LockedKey lock;
        ASSERT_TRUE(lock.locked());
        HKEY opened = nullptr;
        const LSTATUS open = ::RegOpenKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, KEY_SET_VALUE, &opened);
        UniqueKey writable(open == ERROR_SUCCESS ? opened : nullptr);
        ASSERT_EQ(open, ERROR_ACCESS_DENIED) << "the lock does not refuse writes here";
        run = RunLauncher(copy.path(), name);
    }

    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_FALSE(run.report.empty()) << "the launcher's windows did not come up";
    EXPECT_EQ(run.report.at("controls"), "1");
    EXPECT_EQ(run.report.at("value_when_up"), "missing");
    EXPECT_EQ(run.report.at("quiet_at_control"), "1") << "the sounds setting still applies";
}

} // namespace
