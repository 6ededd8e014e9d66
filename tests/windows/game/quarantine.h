// Catches writes to a deleted object: while armed, the first block of the given size that
// is deleted is filled with a pattern and kept instead of freed.
#pragma once

#include <cstddef>

namespace game_test {

void QuarantineNextDelete(std::size_t size);
// Whether a block of that size was deleted since arming.
bool QuarantinedSomething();
// Whether the kept block still holds only the pattern; frees it and disarms.
bool QuarantineUntouched();

} // namespace game_test
