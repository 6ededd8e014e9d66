// A stand-in ActiveX control for what the WebBrowser control under Wine cannot show
// (it has no document, so Refresh fails before any request): it records the calls
// the container and the wrapper make on it.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

namespace browser_test {

// {6B1F3C2E-9A47-4D2B-8E31-5C0F7A9D1E42}, registered by FakeControlClass for the test's life.
extern const CLSID kFakeControlClsid;

struct RecordedInvoke {
    DISPID dispid;
    WORD flags;
    std::vector<VARTYPE> types; // rgvarg as passed: last argument first
    std::wstring firstBstr;     // the text of the left-most argument when it is a BSTR
    std::vector<VARIANT*> byrefVariants;
    bool resultRequested;
};

// What every fake control of the process records.
struct FakeControlLog {
    std::vector<RecordedInvoke> invokes;
    std::vector<std::string> calls; // container calls, in order
    std::vector<WPARAM> acceleratorKeys;
    std::vector<RECT> objectRects; // every SetObjectRects position
    HRESULT invokeResult = S_OK;   // what Invoke answers
    WPARAM consumedKey = VK_F5;    // the key TranslateAccelerator takes
    LONG liveObjects = 0;
    // IPersistStreamInit: "InitNew" or "Load" per call, and the bytes Load read.
    std::vector<std::string> persistCalls;
    std::vector<BYTE> loadedBytes;
};
FakeControlLog& FakeLog();

// Registers the fake's class object for this thread's apartment while alive.
class FakeControlClass {
public:
    FakeControlClass();
    FakeControlClass(const FakeControlClass&) = delete;
    FakeControlClass& operator=(const FakeControlClass&) = delete;
    ~FakeControlClass();
    bool registered() const { return m_cookie != 0; }

private:
    DWORD m_cookie = 0;
};

} // namespace browser_test
