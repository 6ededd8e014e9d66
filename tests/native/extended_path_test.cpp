// The "\\?\" form the cleaner passes to the file system.
#include <gtest/gtest.h>

#include "dialogs/extended_path.h"

namespace {

TEST(ExtendedLengthPath, AbsolutePathsTakeTheFormTheSystemPassesOnUnchanged) {
    struct Case {
        const wchar_t* path;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"C:\\Users\\p\\Cookies", L"\\\\?\\C:\\Users\\p\\Cookies"},
        {L"c:\\x.\\y ", L"\\\\?\\c:\\x.\\y "}, // trailing dots and spaces stay
        {L"C:\\", L"\\\\?\\C:\\"},
        // Every drive letter, the first and last of both cases too (Z: is a common home drive).
        {L"A:\\a", L"\\\\?\\A:\\a"},
        {L"a:\\a", L"\\\\?\\a:\\a"},
        {L"Z:\\Home\\p.", L"\\\\?\\Z:\\Home\\p."},
        {L"z:\\Home\\p ", L"\\\\?\\z:\\Home\\p "},
        {L"C:/a//b\\\\c\\", L"\\\\?\\C:\\a\\b\\c"},
        {L"C:\\a\\.\\b\\..\\c", L"\\\\?\\C:\\a\\c"},
        {L"C:\\..\\a", L"\\\\?\\C:\\a"},
        {L"\\\\server\\share\\a\\b", L"\\\\?\\UNC\\server\\share\\a\\b"},
        {L"\\\\server\\share\\..\\..\\a", L"\\\\?\\UNC\\server\\share\\a"},
        {L"//server/share/a", L"\\\\?\\UNC\\server\\share\\a"},
        // Already in a device form, or not absolute: as it is.
        {L"\\\\?\\C:\\a.", L"\\\\?\\C:\\a."},
        {L"\\\\?\\UNC\\s\\h\\a", L"\\\\?\\UNC\\s\\h\\a"},
        {L"\\\\.\\C:\\a", L"\\\\.\\C:\\a"},
        {L"\\??\\C:\\a", L"\\??\\C:\\a"},
        {L"\\\\server", L"\\\\server"},
        {L"a\\b", L"a\\b"},
        {L"\\a", L"\\a"},
        {L"C:a", L"C:a"},
        // The characters beside the letters are no drives.
        {L"@:\\a", L"@:\\a"},
        {L"[:\\a", L"[:\\a"},
        {L"`:\\a", L"`:\\a"},
        {L"{:\\a", L"{:\\a"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        const std::wstring got = clean::ExtendedLengthPath(c.path);
        EXPECT_EQ(got, c.expected) << std::string(got.begin(), got.end());
    }
}

} // namespace
