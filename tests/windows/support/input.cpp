#include "support/input.h"

#include <vector>

#include "support/pump.h"

namespace testing_support {

void SendPointerTo(POINT p) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = (p.x * 65536 + 65535) / ::GetSystemMetrics(SM_CXSCREEN);
    in.mi.dy = (p.y * 65536 + 65535) / ::GetSystemMetrics(SM_CYSCREEN);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof(in));
}

void MovePointer(POINT p) {
    SendPointerTo(p);
    // Through the framework's loop step, so that PreTranslateMessage (tooltips) sees the
    // moves as it does in the launcher.
    PumpFrameworkUntil([&] {
        POINT now{};
        ::GetCursorPos(&now);
        return now.x == p.x && now.y == p.y;
    });
    // Let the windows under the pointer see the move (hover tracking, cursor).
    PumpFramework(50);
}

void PressLeft(bool down) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
}

void Click() {
    PressLeft(true);
    PressLeft(false);
}

void Keys(std::initializer_list<std::pair<WORD, bool>> strokes) {
    std::vector<INPUT> in;
    for (auto [vk, down] : strokes) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        in.push_back(i);
    }
    ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

} // namespace testing_support
