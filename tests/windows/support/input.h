// Real input through Wine's own input path (SendInput), as a person's mouse and
// keyboard would give it.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <utility>

namespace testing_support {

// Moves the pointer to a screen point and waits, pumping through the framework, until the
// system reports it there.
void MovePointer(POINT p);
// Only sends the move, without pumping: inside a loop that must take the mouse messages
// itself (the system's move loop).
void SendPointerTo(POINT p);
// Presses or releases the left button where the pointer is.
void PressLeft(bool down);
// A left click where the pointer is.
void Click();
// Key strokes in order: {virtual key, true for down / false for up}.
void Keys(std::initializer_list<std::pair<WORD, bool>> strokes);

} // namespace testing_support
