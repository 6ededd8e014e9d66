// Freed memory of a test program is filled with 0xDD before it goes back: every test
// program links poisoned_heap.cpp, which replaces the global operator delete. A window
// object deleted through the framework's own delete path (CWnd's destroying operator
// delete ends in the global deallocation) is poisoned there, so anything touching it
// afterwards (a virtual call through the dead vtable above all) crashes the test
// instead of passing by luck. Watching a block tells a test when the product freed it;
// a quarantined block is kept poisoned instead of freed, so a write after the delete shows.
#pragma once

#include <cstddef>

namespace testing_support {

// The byte freed blocks are filled with.
constexpr unsigned char kPoisonByte = 0xDD;

// Watches the block that starts at `block` (an object's address) from now on; a few
// blocks may be watched at once.
void WatchFree(const void* block) noexcept;
// Whether the watched block went back through the global operator delete since.
bool WasFreed(const void* block) noexcept;

// Arms the quarantine: the first block of `size` bytes deleted from now on is poisoned and
// kept instead of freed.
void QuarantineNextDelete(std::size_t size) noexcept;
// Whether a block of that size was deleted since arming.
bool QuarantinedSomething() noexcept;
// Whether the kept block still holds only the poison; frees it and disarms.
bool QuarantineUntouched() noexcept;

} // namespace testing_support
