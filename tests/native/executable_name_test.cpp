// The file name the launcher registers its browser settings under, from the module path
// the system reports.
#include <gtest/gtest.h>

#include <string_view>

#include "browser/executable_name.h"

namespace {

struct NameCase {
    std::wstring_view path, name;
};

TEST(ExecutableFileName, IsWhatFollowsTheLastSeparator) {
    const NameCase cases[] = {
        {L"C:\\Program Files\\QorviSolvane\\QorviSolvane.exe", L"QorviSolvane.exe"},
        {L"\\\\?\\C:\\a very\\long\\path\\Game Client (2).exe", L"Game Client (2).exe"},
        {L"\\\\server\\share\\launcher.v2.exe", L"launcher.v2.exe"},
        {L"C:/mixed\\sep/arated.exe", L"arated.exe"},
        {L"plain.exe", L"plain.exe"},
        {L"C:\\folder\\", L""},
        {L"", L""},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(browser::ExecutableFileName(c.path), c.name) << std::wstring(c.path);
}

} // namespace
