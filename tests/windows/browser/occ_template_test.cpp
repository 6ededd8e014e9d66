// Cutting ActiveX items out of a dialog template and pairing them with their saved state.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "framework/occ_template.h"

using fw::occ::ParseDlgInit;
using fw::occ::SplitDialogTemplate;
using fw::occ::SplitTemplate;

namespace {

std::vector<BYTE> Resource(UINT id, WORD type) {
    HMODULE module = ::GetModuleHandleW(nullptr);
    HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
    if (!res) return {};
    const auto* p = static_cast<const BYTE*>(::LockResource(::LoadResource(module, res)));
    return {p, p + ::SizeofResource(module, res)};
}

// The ids of the items of an extended template, read through the system's own dialog code.
INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::vector<int> ItemIdsOfCreatedDialog(const DLGTEMPLATE* tmpl) {
    HWND dlg = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), tmpl, nullptr, &NoDialogProc, 0);
    std::vector<int> ids;
    for (HWND h = ::GetWindow(dlg, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        ids.push_back(::GetDlgCtrlID(h));
    ::DestroyWindow(dlg);
    return ids;
}

TEST(OccTemplate, SplitsTheActiveXItemOutAndKeepsTheRest) {
    const std::vector<BYTE> dialog = Resource(9101, 5);
    ASSERT_FALSE(dialog.empty());
    SplitTemplate split;
    ASSERT_TRUE(SplitDialogTemplate(dialog.data(), dialog.size(), split));

    ASSERT_EQ(split.controls.size(), 1u);
    const fw::occ::ControlItem& item = split.controls[0];
    EXPECT_EQ(item.id, 1000u);
    EXPECT_EQ(item.dialogUnits.left, 0);
    EXPECT_EQ(item.dialogUnits.top, 17);
    EXPECT_EQ(item.dialogUnits.right, 372);
    EXPECT_EQ(item.dialogUnits.bottom, 282);
    EXPECT_EQ(item.style, static_cast<DWORD>(WS_CHILD));
    EXPECT_EQ(item.exStyle, 0u);
    EXPECT_EQ(item.zOrder, 1u);
    ASSERT_TRUE(item.clsidValid);
    const CLSID webBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
    EXPECT_TRUE(IsEqualCLSID(item.clsid, webBrowser));

    // The copy is a valid template with the two buttons only.
    EXPECT_EQ(ItemIdsOfCreatedDialog(reinterpret_cast<const DLGTEMPLATE*>(split.copy.data())),
              (std::vector<int>{1001, 1002}));
}

TEST(OccTemplate, TemplatesWithoutActiveXOrMalformedAreLeftAlone) {
    SplitTemplate split;
    // Not an extended template.
    const WORD plain[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(SplitDialogTemplate(reinterpret_cast<const BYTE*>(plain), sizeof(plain), split));
    // Truncated anywhere: never read past the end, never succeed.
    const std::vector<BYTE> dialog = Resource(9101, 5);
    ASSERT_FALSE(dialog.empty());
    for (std::size_t cut : {std::size_t{4}, std::size_t{30}, dialog.size() / 2, dialog.size() - 2})
        EXPECT_FALSE(SplitDialogTemplate(dialog.data(), cut, split)) << "cut at " << cut;
    EXPECT_TRUE(split.controls.empty());
}

TEST(OccTemplate, DialogInitDataCarriesTheSavedStream) {
    const std::vector<BYTE> init = Resource(9101, fw::occ::RT_DLGINIT_TYPE);
    ASSERT_FALSE(init.empty());
    const auto records = ParseDlgInit(init.data(), init.size());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ctrlId, 1000u);
    EXPECT_EQ(records[0].message, static_cast<UINT>(fw::occ::WM_OCC_LOADFROMSTREAM));
    ASSERT_EQ(records[0].data.size(), 160u);
    DWORD firstBlock = 0;
    std::memcpy(&firstBlock, records[0].data.data() + 4, sizeof(firstBlock));
    EXPECT_EQ(firstBlock, 76u);

    // A record whose length runs past the end is dropped, not read.
    std::vector<BYTE> truncated(init.begin(), init.begin() + 8 + 100);
    EXPECT_TRUE(ParseDlgInit(truncated.data(), truncated.size()).empty());
    EXPECT_TRUE(ParseDlgInit(nullptr, 0).empty());
}

} // namespace
