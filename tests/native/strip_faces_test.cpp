// Face arithmetic of the four-state button strips.
#include <gtest/gtest.h>

#include "skin/strip_faces.h"

namespace {

using skin::FaceRect;

TEST(StripFaces, FaceHeightIsAQuarterWithTheRemainderDropped) {
    const std::pair<int, int> cases[] = {{0, 0}, {3, 0}, {4, 1}, {80, 20}, {104, 26}, {122, 30}, {216, 54}};
    for (auto [height, face] : cases)
        EXPECT_EQ(skin::FaceHeight(height), face) << "height " << height;
}

TEST(StripFaces, PressedWinsOverHoverAndTheDimmedFaceIsNeverChosen) {
    EXPECT_EQ(skin::FaceFor(false, false), skin::kFaceNormal);
    EXPECT_EQ(skin::FaceFor(false, true), skin::kFaceHover);
    EXPECT_EQ(skin::FaceFor(true, false), skin::kFacePressed);
    EXPECT_EQ(skin::FaceFor(true, true), skin::kFacePressed);
}

TEST(StripFaces, FaceRectanglesStartAtMultiplesOfTheFaceHeight) {
    EXPECT_EQ(skin::FaceSource(20, 122, skin::kFaceNormal), (FaceRect{0, 0, 20, 30}));
    EXPECT_EQ(skin::FaceSource(20, 122, skin::kFaceHover), (FaceRect{0, 30, 20, 30}));
    EXPECT_EQ(skin::FaceSource(20, 122, skin::kFacePressed), (FaceRect{0, 60, 20, 30}));
    EXPECT_EQ(skin::FaceSource(74, 104, skin::kFaceDimmed), (FaceRect{0, 78, 74, 26}));
}

} // namespace
