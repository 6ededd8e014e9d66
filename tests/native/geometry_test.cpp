/*
 * Checks that CenteredPosition centres a w-by-h box on one rectangle and then shifts it to stay
 * inside another, the area's left and top edges winning when the box is larger.
 */
#include <gtest/gtest.h>

#include "framework/geometry.h"

namespace {

using fw::CenteredPosition;
using fw::Point;
using fw::Rect;

TEST(CenteredPosition, CentresAndKeepsInsideTheArea) {
    struct Case {
        Rect center, area;
        long w, h;
        // At 1600×900 a 256×110 box lands at (672, 395), that is (1600 − 256) / 2 and (900 − 110)
        // / 2.
        Point expected;
    } cases[] = {
        {{0, 0, 1600, 900}, {0, 0, 1600, 900}, 256, 110, {672, 395}},       // work area
        {{100, 100, 300, 200}, {0, 0, 1600, 900}, 100, 50, {150, 125}},     // over an owner
        {{0, 0, 200, 200}, {0, 0, 1600, 900}, 400, 400, {0, 0}},            // pushed right/down
        {{1500, 800, 1600, 900}, {0, 0, 1600, 900}, 400, 400, {1200, 500}}, // pushed left/up
        {{0, 0, 1000, 700}, {0, 0, 1000, 700}, 1334, 725, {0, 0}},          // larger: left/top win
        {{-100, -100, -50, -50}, {-200, -200, 0, 0}, 10, 10, {-80, -80}},   // negative coordinates
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenteredPosition(c.center, c.area, c.w, c.h), c.expected);
}

} // namespace
