// PNG resources as GDI+ images: the resource-backed holder and the free-standing loader.
#include <gtest/gtest.h>

#include "skin/gdiplus_png.h"
#include "support/screen.h"
#include "skin_test_ids.h"
#include "support/pump.h"

namespace {

// The colours the strip resources are expected to read back as: kBlue at row 45 of the 20 x 80
// strip, kYellow on row 121 of the 20 x 122 one, and the row bands checked further down.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// Each test gets a watchdog and a GDI+ session, and SetUp stops the test if the session did not
// start, because every load below decodes through GDI+.
struct PngTest : ::testing::Test {
    void SetUp() override {
        testing_support::ArmWatchdog(30000);
        ASSERT_TRUE(gdiplus.ok());
    }
    // This executable's own instance, whose resources hold the test PNGs.
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    testing_support::GdiplusSession gdiplus;
};

using PngResource = PngTest;

TEST_F(PngResource, GoodLoadHoldsTheImageOverALockedCopyOfTheResource) {
    CGdiPlusPngResource png;
    ASSERT_TRUE(png.LoadFromResource(IDP_STRIP_20X80, module));
    ASSERT_NE(png.m_pImage, nullptr);
    ASSERT_TRUE(png.m_hBuffer);
    // GMEM_LOCKCOUNT masks the lock count out of GlobalFlags; exactly 1 means the holder locked
    // the copy once and has not unlocked it.
    EXPECT_EQ(::GlobalFlags(png.m_hBuffer.get()) & GMEM_LOCKCOUNT, 1u) << "the block stays locked";
    HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(IDP_STRIP_20X80), L"PNG");
    // The copy is exactly as large as the resource it was taken from.
    EXPECT_EQ(::GlobalSize(png.m_hBuffer.get()), ::SizeofResource(module, res));
    EXPECT_EQ(ImageWidth(png.m_pImage.get()), 20);
    EXPECT_EQ(ImageHeight(png.m_pImage.get()), 80);
    // GDI+ decodes lazily from the block: the pixels must still be readable now.
    EXPECT_EQ(testing_support::DrawnPixel(png.m_pImage.get(), 5, 45), kBlue);
}

// Each failure kind runs on a fresh holder and again after a good load, so a failed load must also
// drop an image and buffer it already held.
TEST_F(PngResource, EveryFailedLoadLeavesItEmpty) {
    struct Case {
        const char* name;
        UINT id;
        bool loadedBefore;
    };
    for (const Case& c : {Case{"missing id", IDP_MISSING, false},
                          Case{"undecodable", IDP_NOT_A_PNG, false},
                          Case{"missing id after a good load", IDP_MISSING, true},
                          Case{"undecodable after a good load", IDP_NOT_A_PNG, true}}) {
        SCOPED_TRACE(c.name);
        CGdiPlusPngResource png;
        if (c.loadedBefore) {
            ASSERT_TRUE(png.LoadFromResource(IDP_STRIP_20X80, module));
        }
        EXPECT_FALSE(png.LoadFromResource(c.id, module));
        EXPECT_EQ(png.m_pImage, nullptr);
        EXPECT_FALSE(png.m_hBuffer);
    }
}

// Height 122 and yellow on row 121 show the second strip is the one held, and a lock count of 1
// shows only the new block is locked.
TEST_F(PngResource, SecondGoodLoadReplacesTheFirst) {
    CGdiPlusPngResource png;
    ASSERT_TRUE(png.LoadFromResource(IDP_STRIP_20X80, module));
    ASSERT_TRUE(png.LoadFromResource(IDP_STRIP_20X122, module));
    EXPECT_EQ(ImageHeight(png.m_pImage.get()), 122);
    EXPECT_EQ(::GlobalFlags(png.m_hBuffer.get()) & GMEM_LOCKCOUNT, 1u);
    EXPECT_EQ(testing_support::DrawnPixel(png.m_pImage.get(), 5, 121), kYellow);
}

using LoadPngImageTest = PngTest;

// The returned image owns what it needs: it still draws correctly after LoadPngImage has returned.
TEST_F(LoadPngImageTest, ImageStaysDrawableAfterTheCall) {
    std::unique_ptr<Gdiplus::Image> image = LoadPngImage(module, IDP_STRIP_20X122);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageWidth(image.get()), 20);
    EXPECT_EQ(ImageHeight(image.get()), 122);
    // Rows 29 and 30 straddle the first band boundary, so an off-by-one shift of the image would
    // show up there.
    const std::pair<int, COLORREF> rows[] = {
        {0, kRed}, {29, kRed}, {30, kGreen}, {60, kBlue}, {90, kGrey}, {121, kYellow}};
    for (auto [row, colour] : rows)
        EXPECT_EQ(testing_support::DrawnPixel(image.get(), 10, row), colour) << "row " << row;
}

// 0x50000 sets bits above the low word; the 20 x 80 strip is still found, so only the low 16 bits
// pick the resource.
TEST_F(LoadPngImageTest, UsesTheLowSixteenBitsOfTheId) {
    std::unique_ptr<Gdiplus::Image> image = LoadPngImage(module, 0x50000u | IDP_STRIP_20X80);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageHeight(image.get()), 80);
}

// The two failures differ: no resource gives nullptr, while bytes GDI+ cannot decode still give an
// image object whose width and height read 0.
TEST_F(LoadPngImageTest, MissingResourceGivesNullAndUndecodableAZeroSizedImage) {
    EXPECT_EQ(LoadPngImage(module, IDP_MISSING), nullptr);
    std::unique_ptr<Gdiplus::Image> bad = LoadPngImage(module, IDP_NOT_A_PNG);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(ImageWidth(bad.get()), 0);
    EXPECT_EQ(ImageHeight(bad.get()), 0);
}

} // namespace
