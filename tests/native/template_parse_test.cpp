// Dialog templates and dialog-initialisation data as the resource compiler lays them out,
// whole, truncated and corrupt: the parsers never read outside the buffer (ASan would stop
// the run) and fail cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/template_parse.h"

using fw::occ::DlgInitRecord;
using fw::occ::ParseDlgInit;
using fw::occ::SplitTemplateBytes;
using fw::occ::SplitTemplateItems;
using fw::occ::TemplateControl;
using fw::occ::TemplateSplit;

namespace {

using Bytes = std::vector<std::uint8_t>;

class Writer {
public:
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void text(const std::u16string& s) {
        for (char16_t c : s)
            u16(c);
        u16(0);
    }
    void align4() {
        while (bytes.size() % 4)
            u8(0);
    }
    Bytes bytes;
};

constexpr std::u16string_view kBrowserClass = u"{8856F961-340A-11D0-A96B-00C04FD705A2}";

struct Item {
    std::uint32_t id;
    std::u16string className; // empty: the button ordinal
    std::int16_t x, y, cx, cy;
    std::uint16_t extra;
};

// A DLGTEMPLATEEX with DS_SETFONT: a button, the browser, a button (like the page window).
// `firstItem` receives where the first item starts; the last button's text is the resource
// id `titleOfLast` when it is not 0.
Bytes PageTemplate(std::uint16_t extraOfLast = 0, std::size_t* firstItem = nullptr,
                   std::uint16_t titleOfLast = 0) {
    const Item items[] = {
        {1001, u"", 0, 0, 40, 14, 0},
        {1000, std::u16string(kBrowserClass), 0, 17, 372, 265, 0},
        {1002, u"", 50, 0, 40, 14, extraOfLast},
    };
    Writer w;
    w.u16(1);
    w.u16(0xFFFF);
    w.u32(0);                   // help id
    w.u32(0);                   // extended style
    w.u32(0x80000000u | 0x40u); // WS_POPUP | DS_SETFONT
    w.u16(3);                   // items
    for (int i = 0; i < 4; ++i) // x, y, cx, cy
        w.u16(static_cast<std::uint16_t>(10 * i));
    w.u16(0);                // no menu
    w.u16(0);                // default class
    w.text(u"browser host"); // title
    w.u16(9);                // point size
    w.u16(400);              // weight
    w.u8(0);                 // italic
    w.u8(1);                 // charset
    w.text(u"MS Shell Dlg");
    for (const Item& item : items) {
        w.align4();
        if (firstItem && item.id == items[0].id) *firstItem = w.bytes.size();
        w.u32(0);          // help id
        w.u32(0);          // extended style
        w.u32(0x50000000); // WS_CHILD | WS_VISIBLE
        w.u16(static_cast<std::uint16_t>(item.x));
        w.u16(static_cast<std::uint16_t>(item.y));
        w.u16(static_cast<std::uint16_t>(item.cx));
        w.u16(static_cast<std::uint16_t>(item.cy));
        w.u32(item.id);
        if (item.className.empty()) {
            w.u16(0xFFFF);
            w.u16(0x0080); // BUTTON
        } else {
            w.text(item.className);
        }
        if (item.id == 1002 && titleOfLast) {
            w.u16(0xFFFF);
            w.u16(titleOfLast);
        } else {
            w.text(item.id == 1001 ? u"OK" : u"");
        }
        w.u16(item.extra);
        for (std::uint16_t i = 0; i < item.extra; ++i)
            w.u8(0xAB);
    }
    return w.bytes;
}

Bytes DlgInit(std::uint32_t length, bool terminated = true) {
    Writer w;
    w.u16(1000);
    w.u16(0x0376);
    w.u32(length);
    for (std::uint32_t i = 0; i < length; ++i)
        w.u8(static_cast<std::uint8_t>(i));
    if (terminated) w.u16(0);
    return w.bytes;
}

// Runs the parser over an exact-size heap copy, so a read past the end is caught.
bool Split(const Bytes& bytes, TemplateSplit& out) {
    Bytes exact(bytes);
    return SplitTemplateBytes(exact.empty() ? nullptr : exact.data(), exact.size(), out);
}

std::vector<DlgInitRecord> Parse(const Bytes& bytes) {
    Bytes exact(bytes);
    return ParseDlgInit(exact.empty() ? nullptr : exact.data(), exact.size());
}

TEST(SplitTemplateBytes, CutsTheActiveXItemOutOfAWholeTemplate) {
    TemplateSplit split;
    ASSERT_TRUE(Split(PageTemplate(), split));
    ASSERT_EQ(split.controls.size(), 1u);
    const auto& c = split.controls[0];
    EXPECT_EQ(c.id, 1000u);
    EXPECT_EQ((std::vector<int>{c.x, c.y, c.cx, c.cy}), (std::vector<int>{0, 17, 372, 265}));
    EXPECT_EQ(c.style, 0x50000000u);
    EXPECT_EQ(c.className, kBrowserClass);
    EXPECT_EQ(c.zOrder, 1u);

    // The copy is the header and the two buttons, with the count set to two.
    TemplateSplit again;
    ASSERT_FALSE(Split(split.copy, again)) << "no ActiveX item is left in the copy";
    EXPECT_EQ(split.copy[16] | split.copy[17] << 8, 2);
    EXPECT_LT(split.copy.size(), PageTemplate().size());
}

// Cutting chosen items: each comes out whole (class ordinal, title, styles, place, position
// in the template); what stays is a template that splits again.
TEST(SplitTemplateItems, CutsTheChosenItemsWithTheirClassAndTitle) {
    Bytes whole = PageTemplate();
    const auto byId = [](std::initializer_list<unsigned> ids) {
        return [ids](const TemplateControl& item) {
            for (unsigned id : ids)
                if (item.id == id) return true;
            return false;
        };
    };
    TemplateSplit split;
    ASSERT_TRUE(SplitTemplateItems(whole.data(), whole.size(), byId({1001, 1002}), split));
    ASSERT_EQ(split.controls.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const TemplateControl& c = split.controls[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.id, i == 0 ? 1001u : 1002u);
        EXPECT_TRUE(c.className.empty());
        EXPECT_EQ(c.classOrdinal, 0x0080) << "the button ordinal";
        EXPECT_EQ(c.title, i == 0 ? u"OK" : u"");
        EXPECT_EQ(c.titleOrdinal, 0);
        EXPECT_EQ(c.style, 0x50000000u);
        EXPECT_EQ(c.zOrder, i == 0 ? 0u : 2u);
        EXPECT_EQ(c.x, i == 0 ? 0 : 50);
        EXPECT_EQ(c.cx, 40);
    }
    // Left: the header and the browser, which the ActiveX split still finds.
    EXPECT_EQ(split.copy[16] | split.copy[17] << 8, 1);
    TemplateSplit rest;
    ASSERT_TRUE(Split(split.copy, rest));
    ASSERT_EQ(rest.controls.size(), 1u);
    EXPECT_EQ(rest.controls[0].id, 1000u);
    EXPECT_EQ(rest.controls[0].classOrdinal, 0u);

    TemplateSplit none;
    EXPECT_FALSE(SplitTemplateItems(whole.data(), whole.size(), byId({7}), none)) << "nothing to cut";
    EXPECT_TRUE(none.copy.empty());

    // A resource id as the text: read as such, the rest of the template still in step.
    Bytes withIcon = PageTemplate(0, nullptr, 0x0077);
    TemplateSplit icon;
    ASSERT_TRUE(SplitTemplateItems(withIcon.data(), withIcon.size(), byId({1002}), icon));
    ASSERT_EQ(icon.controls.size(), 1u);
    EXPECT_TRUE(icon.controls[0].title.empty());
    EXPECT_EQ(icon.controls[0].titleOrdinal, 0x0077);
}

TEST(SplitTemplateBytes, EveryTruncationFailsWithoutReadingPastTheEnd) {
    const Bytes whole = PageTemplate(6);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        TemplateSplit split;
        EXPECT_FALSE(Split(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)), split))
            << "cut at " << size;
        EXPECT_TRUE(split.controls.empty());
        EXPECT_TRUE(split.copy.empty());
    }
}

TEST(SplitTemplateBytes, CorruptTemplatesFailCleanly) {
    std::size_t firstItem = 0;
    const Bytes whole = PageTemplate(0, &firstItem);
    ASSERT_EQ(firstItem % 4, 0u);
    ASSERT_GT(firstItem, 26u);
    auto with = [&](std::size_t offset, std::initializer_list<std::uint8_t> patch) {
        Bytes b = whole;
        std::size_t i = offset;
        for (std::uint8_t v : patch)
            b[i++] = v;
        return b;
    };
    // Offsets: version 0, signature 2, style 12, count 16.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"one byte", {1}},
        {"old-style template", with(0, {0, 0, 0, 0})},
        {"wrong signature", with(2, {0xFE, 0xFF})},
        {"item count far beyond the data", with(16, {0xFF, 0xFF})},
        {"font flag cleared: items read from the font fields", with(12, {0x00})},
        {"creation data longer than the template",
         [&] {
             Bytes b = whole;
             b[b.size() - 2] = 0xFF;
             b[b.size() - 1] = 0xFF;
             return b;
         }()},
        {"class string never terminated",
         [&] {
             Bytes b(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(firstItem));
             for (int i = 0; i < 24; ++i) // help id, styles, position, id
                 b.push_back(0);
             for (int i = 0; i < 40; ++i) {
                 b.push_back('{');
                 b.push_back(0);
             }
             return b;
         }()},
        {"all 0xFF", Bytes(200, 0xFF)},
    };
    for (const auto& c : cases) {
        TemplateSplit split;
        EXPECT_FALSE(Split(c.bytes, split)) << c.what;
        EXPECT_TRUE(split.controls.empty()) << c.what;
    }
    TemplateSplit none;
    EXPECT_FALSE(SplitTemplateBytes(nullptr, 100, none));
}

TEST(ParseDlgInit, ReadsTheSavedStateRecord) {
    const auto records = Parse(DlgInit(160));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ctrlId, 1000u);
    EXPECT_EQ(records[0].message, 0x0376u);
    ASSERT_EQ(records[0].data.size(), 160u);
    EXPECT_EQ(records[0].data[159], 159);
}

TEST(ParseDlgInit, TruncatedAndCorruptDataGiveOnlyWholeRecords) {
    const Bytes whole = DlgInit(160);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const auto records = Parse(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        // The record is whole once its 8-byte header and 160 data bytes are there.
        EXPECT_EQ(records.size(), size >= 168 ? 1u : 0u) << "cut at " << size;
    }
    Bytes huge = DlgInit(4);
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF; // length 0xFFFFFFFF
    EXPECT_TRUE(Parse(huge).empty());
    EXPECT_EQ(Parse(DlgInit(3, false)).size(), 1u) << "a missing terminator ends the data";
    EXPECT_TRUE(Parse(Bytes{0, 0, 0xE8, 0x03}).empty()) << "the 0 id ends the data";
    EXPECT_TRUE(ParseDlgInit(nullptr, 8).empty());
}

} // namespace
