// The emulation value is written only when it is missing or different. Under Wine an
// identical write cannot be seen from outside (the server drops it without a change
// notification), so the rule is checked here on a store that records every write.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "browser/document_mode.h"

namespace {

class RecordingValues : public browser::EmulationValues {
public:
    std::optional<std::uint32_t> Read(std::wstring_view name) override {
        const auto it = numbers.find(std::wstring(name));
        return it == numbers.end() ? std::nullopt : std::optional<std::uint32_t>(it->second);
    }
    void Write(std::wstring_view name, std::uint32_t mode) override {
        writes.emplace_back(name);
        if (!refuses) numbers[std::wstring(name)] = mode;
    }
    std::map<std::wstring, std::uint32_t> numbers; // values that read as numbers
    std::vector<std::wstring> writes;
    bool refuses = false;
};

struct ModeCase {
    const char* what;
    std::optional<std::uint32_t> before; // none: missing, or not a number
    bool written;
};

TEST(KeepDocumentMode, WritesOnlyAMissingOrDifferentValue) {
    const ModeCase cases[] = {
        {"missing or of another kind", std::nullopt, true},
        {"equal", 11000, false},
        {"different", 7000, true},
        {"zero", 0, true},
    };
    for (const ModeCase& c : cases) {
        RecordingValues values;
        values.numbers[L"Other.exe"] = 9000;
        if (c.before) values.numbers[L"Launcher.exe"] = *c.before;

        browser::KeepDocumentMode(values, L"Launcher.exe", 11000);

        EXPECT_EQ(values.writes.size(), c.written ? 1u : 0u) << c.what;
        if (c.written && !values.writes.empty()) {
            EXPECT_EQ(values.writes[0], L"Launcher.exe") << c.what;
        }
        EXPECT_EQ(values.numbers.at(L"Launcher.exe"), 11000u) << c.what;
        EXPECT_EQ(values.numbers.at(L"Other.exe"), 9000u) << c.what << ": another executable's value";
    }
}

TEST(KeepDocumentMode, AStoreThatRefusesIsAskedOnce) {
    RecordingValues values;
    values.refuses = true;

    browser::KeepDocumentMode(values, L"Launcher.exe", 11000);

    EXPECT_EQ(values.writes.size(), 1u);
    EXPECT_TRUE(values.numbers.empty());
}

} // namespace
