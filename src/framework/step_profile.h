// Timings of named steps for the benchmarks. Off unless the environment variable
// QORVI_STEP_PROFILE names a file or a program turns it on; when off, a mark costs one
// test of a flag.
#pragma once

#include <cstddef>

namespace fw {

struct ProfileMark {
    const char* step; // a string literal
    double ms;        // milliseconds since the process was created
};

// Records `step` (a string literal) with the time since the process was created. Safe on
// worker threads once a first mark has run on the main thread.
void MarkStep(const char* step) noexcept;

// Turns marking on for this process without writing a file (in-process benchmarks).
void EnableStepProfile() noexcept;

// The marks recorded since the last call, oldest first; at most `capacity` are kept.
std::size_t TakeStepMarks(ProfileMark* out, std::size_t capacity) noexcept;

} // namespace fw
