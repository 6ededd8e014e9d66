// Window-free placement arithmetic used by the window classes.
#pragma once

namespace fw {

struct Rect {
    long left = 0, top = 0, right = 0, bottom = 0;
    long width() const { return right - left; }
    long height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Point {
    long x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// Top-left corner for a width x height window centred on `center` and then pushed
// back inside `area` (right/bottom edge first, so the left/top edge wins when the
// window is larger than the area).
Point CenteredPosition(const Rect& center, const Rect& area, long width, long height);

} // namespace fw
