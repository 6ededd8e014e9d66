/*
 * Pure integer arithmetic, with no window calls.
 */
#include "framework/geometry.h"

namespace fw {

Point CenteredPosition(const Rect& center, const Rect& area, long width, long height) {
    Point p{(center.left + center.right) / 2 - width / 2, (center.top + center.bottom) / 2 - height / 2};
    // Center 0..100, area 0..80, width 70: x = 50 - 35 = 15, right edge 85 > 80, so x becomes 10.
    if (p.x + width > area.right) p.x = area.right - width;
    if (p.x < area.left) p.x = area.left;
    if (p.y + height > area.bottom) p.y = area.bottom - height;
    if (p.y < area.top) p.y = area.top;
    return p;
}

} // namespace fw
