// The face as ready pixels from the launcher's decoder: the pixels handed to
// UpdateLayeredWindow are the ones GDI+ draws, the window shows them without a GDI+ decode,
// and a face the decoder refuses still shows through GDI+.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/handles.h"
#include "skin/art_cache.h"
#include "skin/bitmap_paint.h"
#include "skin/layered_skin.h"
#include "skin_test_ids.h"
#include "support/pump.h"
#include "support/screen.h"

using namespace testing_support;

namespace {

// Same colours as the layered tests: a blue backdrop, the magenta of the opaque half of the 40 x
// 30 image, and the window's green.
constexpr COLORREF kBackdrop = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kWindowColour = RGB(0, 160, 0);

// The bitmap's pixels as top-down 32-bit BGRA rows.
std::vector<std::uint8_t> Pixels(HDC dc, HGDIOBJ bitmap, int width, int height) {
    // GetDIBits converts into the format this info describes; the buffer size is computed in
    // size_t, 4 bytes per pixel, for example 1334 x 725 x 4 = 3,868,600 bytes.
    BITMAPINFO info = skin::TopDownBitmapInfo(width, height);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    const int rows = ::GetDIBits(
        dc, static_cast<HBITMAP>(bitmap), 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    // A short row count marks the test failed, but the buffer is still returned for the byte
    // comparison.
    EXPECT_EQ(rows, height);
    return pixels;
}

// SetUp empties the process-wide cache so Holds and Decodes do not see anything left by an earlier
// test.
struct ReadyFaceTest : ::testing::Test {
    void SetUp() override {
        ArmWatchdog(30000);
        ASSERT_TRUE(gdiplus.ok());
        cache.Release();
    }
    GdiplusSession gdiplus;
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    skin::ArtCache& cache = skin::ArtCache::Instance();
};

// Each face is made twice, once as ready pixels and once through the shared GDI+ face, and the two
// bitmaps must match byte for byte.
TEST_F(ReadyFaceTest, ReadyPixelsAreExactlyWhatGdiplusDraws) {
    struct Case {
        const char* what;
        UINT id;
        int width, height;
        // Least count of pixels whose alpha lies strictly between 0 and 255; 256 x 254 = 65,024 is
        // the count if each alpha value but 0 and 255 covers 256 pixels.
        std::size_t minHalfTransparent;
    };
    const Case cases[] = {
        {"the launcher's login face", IDP_LOGIN_FACE, 1334, 725, 0},
        {"every colour value at every alpha", IDP_RAMP_256X256, 256, 256, 256 * 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLayeredSkin ready;
        ASSERT_TRUE(ready.UseReadyFace(c.id, module));
        // Right after UseReadyFace the cache must not hold the id, so the ready path decoded
        // nothing through GDI+.
        EXPECT_FALSE(cache.Holds(module, c.id)) << "no GDI+ decode";
        CLayeredSkin drawn;
        ASSERT_TRUE(drawn.UseSharedFace(c.id, module));
        ASSERT_EQ(ready.FaceWidth(), c.width);
        ASSERT_EQ(ready.FaceHeight(), c.height);
        EXPECT_EQ(drawn.FaceWidth(), c.width);
        EXPECT_EQ(drawn.FaceHeight(), c.height);

        // Both bitmaps are made against the screen DC and read back in the same top-down format,
        // so their bytes compare directly.
        fw::WindowDc screen = fw::WindowDc::Client(nullptr);
        const fw::UniqueGdiObject readyBitmap = ready.MakeFaceBitmap(screen.get());
        const fw::UniqueGdiObject drawnBitmap = drawn.MakeFaceBitmap(screen.get());
        ASSERT_TRUE(readyBitmap && drawnBitmap);
        const std::vector<std::uint8_t> a = Pixels(screen.get(), readyBitmap.get(), c.width, c.height);
        const std::vector<std::uint8_t> b = Pixels(screen.get(), drawnBitmap.get(), c.width, c.height);

        std::size_t differing = 0, halfTransparent = 0, transparent = 0, opaque = 0, firstDifference = 0;
        int largest = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int d = std::abs(a[i] - b[i]);
            // The post-increment is zero only on the first difference, so firstDifference keeps
            // that byte's index.
            if (d && !differing++) firstDifference = i;
            largest = d > largest ? d : largest;
            // Byte 3 of each BGRA pixel is alpha; the counts come from the GDI+ pixels, which the
            // comparison expects to equal the ready ones.
            if (i % 4 == 3) {
                halfTransparent += b[i] > 0 && b[i] < 255;
                transparent += b[i] == 0;
                opaque += b[i] == 255;
            }
        }
        EXPECT_EQ(differing, 0u) << "largest difference " << largest << ", first at byte " << firstDifference
                                 << " (ready " << int{a[firstDifference]} << ", GDI+ "
                                 << int{b[firstDifference]} << ")";
        // The face must hold fully transparent and fully opaque pixels, so the match covers both
        // ends of the alpha range.
        EXPECT_GT(transparent, 0u);
        EXPECT_GT(opaque, 0u);
        EXPECT_GE(halfTransparent, c.minHalfTransparent);
    }
}

// A ready face on a real window: Face() is null because no GDI+ image exists, and the decode count
// taken before must not change across UpdateLayered.
TEST_F(ReadyFaceTest, TheWindowShowsTheReadyPixelsWithoutAGdiplusDecode) {
    PlainWindow backdrop({100, 100, 400, 300}, kBackdrop);
    ASSERT_EQ(WaitForScreenPixel(150, 150, kBackdrop), kBackdrop);
    PlainWindow window({120, 120, 130, 130}, kWindowColour);
    const unsigned decodes = cache.Decodes();

    CLayeredSkin skin;
    skin.m_hWnd = window.hwnd();
    ASSERT_TRUE(skin.UseReadyFace(IDP_ALPHA_40X30, module));
    EXPECT_EQ(skin.Face(), nullptr);
    skin.UpdateLayered();

    EXPECT_TRUE(::GetWindowLongW(window.hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
    const RECT rect = ScreenRect(window.hwnd());
    EXPECT_EQ(rect.right - rect.left, 40) << "the window takes the image's size";
    EXPECT_EQ(rect.bottom - rect.top, 30);
    EXPECT_EQ(WaitForScreenPixel(125, 125, kMagenta), kMagenta);
    EXPECT_EQ(ScreenPixel(139, 149), kMagenta);
    EXPECT_EQ(ScreenPixel(140, 125), kBackdrop);
    EXPECT_EQ(ScreenPixel(159, 149), kBackdrop);
    EXPECT_EQ(cache.Decodes(), decodes) << "GDI+ decoded nothing";
}

// For each refused format UseReadyFace must fail and leave no face; the fallback through
// UseSharedFace must then decode into the cache and still show the opaque and transparent halves.
TEST_F(ReadyFaceTest, AFaceTheDecoderRefusesShowsThroughGdiplus) {
    PlainWindow backdrop({100, 100, 400, 300}, kBackdrop);
    ASSERT_EQ(WaitForScreenPixel(150, 150, kBackdrop), kBackdrop);
    struct Case {
        const char* what;
        UINT id;
    };
    const Case cases[] = {
        {"a palette image, whose header the decoder refuses", IDP_PALETTE_40X30},
        {"a gamma chunk, which the decoder refuses", IDP_GAMMA_40X30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlainWindow window({120, 120, 130, 130}, kWindowColour);
        CLayeredSkin skin;
        skin.m_hWnd = window.hwnd();
        EXPECT_FALSE(skin.UseReadyFace(c.id, module));
        EXPECT_FALSE(skin.HasFace()) << "no ready face is left behind";
        ASSERT_TRUE(skin.UseSharedFace(c.id, module));
        EXPECT_TRUE(cache.Holds(module, c.id));
        skin.UpdateLayered();
        EXPECT_EQ(WaitForScreenPixel(125, 125, kMagenta), kMagenta);
        EXPECT_EQ(ScreenPixel(140, 125), kBackdrop);
        // Emptying the cache each round lets the next case's Holds check stand on its own.
        cache.Release();
    }
    // A missing resource also fails the ready path and leaves no face behind.
    CLayeredSkin missing;
    EXPECT_FALSE(missing.UseReadyFace(IDP_MISSING, module));
    EXPECT_FALSE(missing.HasFace());
}

} // namespace
