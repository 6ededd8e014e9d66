// The process's art cache: each PNG resource is decoded once and shared by every button
// and face that shows it, warmed while the thread is idle, and released with GDI+.
#include <gtest/gtest.h>

#include "framework/app.h"
#include "framework/dialog.h"
#include "framework/handles.h"
#include "skin/gdiplus_png.h"
#include "skin/art_cache.h"
#include "skin/art_warmup.h"
#include "skin/layered_skin.h"
#include "skin/png_button.h"
#include "skin_test_ids.h"
#include "support/pump.h"
#include "support/screen.h"

using namespace testing_support;

namespace {

// A dialog whose two buttons are attached by DDX_Control to IDC_BUTTON_A and IDC_BUTTON_B, so the
// tests can set their art.
class TwoButtons : public fw::CDialogEx {
public:
    TwoButtons() : fw::CDialogEx(IDD_BUTTONS) {}
    void DoDataExchange(fw::CDataExchange* dx) override {
        fw::DDX_Control(dx, IDC_BUTTON_A, a);
        fw::DDX_Control(dx, IDC_BUTTON_B, b);
    }
    CPngButton a, b;
};

// Each test starts with GDI+ running and the process-wide cache emptied, so the Size checks count
// only what that test adds.
struct ArtCacheTest : ::testing::Test {
    void SetUp() override {
        ArmWatchdog(30000);
        ASSERT_TRUE(gdiplus->ok());
        // The cache is a singleton that outlives tests, so anything a previous test decoded is
        // dropped here.
        cache.Release();
    }
    // Runs after every test, including one that fails early, so idle warming is stopped before the
    // next test.
    void TearDown() override { skin::StopWarmingArt(); }

    HINSTANCE module = ::GetModuleHandleW(nullptr);
    skin::ArtCache& cache = skin::ArtCache::Instance();
    // Held through a pointer, so one test can end the session partway through and start a new one.
    std::unique_ptr<GdiplusSession> gdiplus = std::make_unique<GdiplusSession>();
    fw::CWinApp app;
};

TEST_F(ArtCacheTest, TheSameArtIsDecodedOnceAndSharedByEveryButton) {
    // Decodes is a running total, so tests compare it with a value taken beforehand rather than
    // with zero.
    const unsigned before = cache.Decodes();
    Gdiplus::Image* first = cache.Get(module, IDP_STRIP_20X80);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Decodes(), before + 1);
    EXPECT_EQ(cache.Get(module, IDP_STRIP_20X80), first) << "the second request returns the same image";
    EXPECT_EQ(cache.Decodes(), before + 1) << "without a second decode";

    TwoButtons host;
    ASSERT_TRUE(host.Create(IDD_BUTTONS, nullptr));
    host.a.SetPngImage(IDP_STRIP_20X80);
    host.b.SetPngImage(IDP_STRIP_20X80);
    EXPECT_EQ(host.a.m_pImage, first);
    EXPECT_EQ(host.b.m_pImage, first);
    // The face height read from the shared image, with no decode of its own.
    EXPECT_EQ(host.b.m_nFaceHeight, 20);
    EXPECT_EQ(cache.Decodes(), before + 1) << "buttons decode nothing that is held";

    CLayeredSkin face;
    ASSERT_TRUE(face.UseSharedFace(IDP_ALPHA_40X30, module));
    EXPECT_EQ(face.Face(), cache.Get(module, IDP_ALPHA_40X30));
    EXPECT_EQ(ImageWidth(face.Face()), 40);
    // A second resource gives the second decode and the second entry in the cache.
    EXPECT_EQ(cache.Decodes(), before + 2);
    EXPECT_EQ(cache.Size(), 2u);

    host.DestroyWindow();
    // The image stays in the cache after the dialog and its buttons are destroyed.
    EXPECT_EQ(cache.Get(module, IDP_STRIP_20X80), first) << "held beyond the buttons that showed it";
}

TEST_F(ArtCacheTest, DifferentArtAndMissingResources) {
    Gdiplus::Image* a = cache.Get(module, IDP_STRIP_20X80);
    Gdiplus::Image* b = cache.Get(module, IDP_STRIP_20X122);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(ImageHeight(b), 122);

    EXPECT_EQ(cache.Get(module, IDP_MISSING), nullptr);
    // Only the two decoded images are held; the failed lookup added nothing.
    EXPECT_EQ(cache.Size(), 2u) << "a missing resource is not held";
    CLayeredSkin face;
    EXPECT_FALSE(face.UseSharedFace(IDP_MISSING, module));
    EXPECT_EQ(face.Face(), nullptr);

    Gdiplus::Image* broken = cache.Get(module, IDP_NOT_A_PNG);
    // Unlike a missing resource, an undecodable one still yields a non-null image, only one with
    // zero width.
    ASSERT_NE(broken, nullptr) << "as LoadPngImage: an undecodable resource gives a zero-sized image";
    EXPECT_EQ(ImageWidth(broken), 0);
}

// The colour of pixel (x, y) of a section the cache holds.
COLORREF SectionPixel(HBITMAP section, int x, int y) {
    // GetPixel needs a DC, so the section is selected into a memory DC built for this one read.
    fw::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    fw::SelectGuard select(dc.get(), section);
    return ::GetPixel(dc.get(), x, y);
}

TEST_F(ArtCacheTest, OpaqueArtIsCopiedOnceWithItsDecodeAndArtWithAlphaIsNot) {
    Gdiplus::Image* strip = cache.Get(module, IDP_STRIP_20X122);
    ASSERT_NE(strip, nullptr);
    // For opaque art the cache also holds a 32-bit DIB section whose pixels match drawing the
    // image, checked below at four points including the last row, 121.
    const HBITMAP pixels = cache.OpaquePixels(strip);
    ASSERT_NE(pixels, nullptr);
    DIBSECTION section{};
    ASSERT_EQ(::GetObjectW(pixels, sizeof(section), &section), static_cast<int>(sizeof(section)));
    EXPECT_EQ(section.dsBm.bmWidth, 20);
    EXPECT_EQ(section.dsBm.bmHeight, 122);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
    for (POINT p : {POINT{0, 0}, POINT{10, 45}, POINT{19, 89}, POINT{5, 121}})
        EXPECT_EQ(SectionPixel(pixels, p.x, p.y), DrawnPixel(strip, p.x, p.y)) << "at " << p.x << "," << p.y;
    // A second Get of the same art must not build a new section.
    cache.Get(module, IDP_STRIP_20X122);
    EXPECT_EQ(cache.OpaquePixels(strip), pixels) << "made once, with the decode";

    EXPECT_EQ(cache.OpaquePixels(cache.Get(module, IDP_ALPHA_40X30)), nullptr)
        << "alpha is blended, not copied";
    EXPECT_EQ(cache.OpaquePixels(cache.Get(module, IDP_NOT_A_PNG)), nullptr) << "nothing to copy";
    EXPECT_EQ(cache.OpaquePixels(nullptr), nullptr);
    std::unique_ptr<Gdiplus::Image> own = LoadPngImage(module, IDP_STRIP_20X122);
    // An image decoded outside the cache has no section, even from the same resource.
    EXPECT_EQ(cache.OpaquePixels(own.get()), nullptr) << "only for the images the cache handed out";

    TwoButtons host;
    ASSERT_TRUE(host.Create(IDD_BUTTONS, nullptr));
    host.a.SetPngImage(IDP_STRIP_20X122);
    EXPECT_EQ(host.a.m_hPixels, pixels);
    // A button showing opaque art uses the shared section and creates no GDI+ surface.
    EXPECT_EQ(host.a.m_pGraphics, nullptr) << "a copied face needs no GDI+ surface";
    host.b.SetPngImage(IDP_ALPHA_40X30);
    EXPECT_EQ(host.b.m_hPixels, nullptr);
    EXPECT_NE(host.b.m_pGraphics, nullptr) << "a blended one keeps its surface";
    host.DestroyWindow();

    cache.Release();
    // GetObjectType returns 0 once the handle is deleted, so releasing the cache also freed the
    // section.
    EXPECT_EQ(::GetObjectType(pixels), 0u) << "the section goes with the cache";
}

TEST_F(ArtCacheTest, IdleWarmupDecodesEachOnceAndTheButtonThenDecodesNothing) {
    // The missing id is included, so warming must skip it; afterwards Size is 2, not 3.
    skin::WarmArtWhenIdle(module, {IDP_STRIP_20X80, IDP_MISSING, IDP_STRIP_20X122});
    EXPECT_EQ(cache.Size(), 0u) << "nothing is decoded before the thread is idle";
    // Pumps messages until the idle warming reports it has finished.
    ASSERT_TRUE(PumpUntil([] { return !skin::WarmingArt(); }));
    EXPECT_EQ(cache.Size(), 2u);
    const unsigned warmed = cache.Decodes();

    TwoButtons host;
    ASSERT_TRUE(host.Create(IDD_BUTTONS, nullptr));
    host.a.SetPngImage(IDP_STRIP_20X122);
    EXPECT_EQ(host.a.m_nImageHeight, 122);
    // The button finds its art already warmed and decodes nothing.
    EXPECT_EQ(cache.Decodes(), warmed);
    host.DestroyWindow();
}

TEST_F(ArtCacheTest, ReleasedBeforeGdiplusShutsDownAndDecodedAfreshAfterwards) {
    ASSERT_NE(cache.Get(module, IDP_STRIP_20X80), nullptr);
    ASSERT_NE(cache.Get(module, IDP_ALPHA_40X30), nullptr);
    ASSERT_EQ(cache.Size(), 2u);
    gdiplus.reset(); // the session's end releases the cache before GdiplusShutdown
    // Ending the session emptied the cache.
    EXPECT_EQ(cache.Size(), 0u);

    gdiplus = std::make_unique<GdiplusSession>();
    ASSERT_TRUE(gdiplus->ok());
    const unsigned before = cache.Decodes();
    // Decoded anew under the second session, and counted as one new decode.
    Gdiplus::Image* again = cache.Get(module, IDP_STRIP_20X80);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ImageWidth(again), 20) << "a usable image under the new GDI+ run";
    EXPECT_EQ(cache.Decodes(), before + 1);
}

} // namespace
