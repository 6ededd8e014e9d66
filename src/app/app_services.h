// Framework services the application object sets up at start-up that have no
// visible effect in this launcher; each keeps its place in the start-up and
// shut-down order.
#pragma once

// Shell namespace helper of the framework; the launcher never browses folders. The one
// that exists is the process's shell manager while it lives.
class CShellManager {
public:
    CShellManager() noexcept;
    CShellManager(const CShellManager&) = delete;
    CShellManager& operator=(const CShellManager&) = delete;
    ~CShellManager();
};

// The process's shell manager, or null when there is none.
CShellManager* AfxGetShellManager() noexcept;

// Look of framework-drawn controls. The launcher draws all its controls itself, so the
// default manager is only recorded.
class CMFCVisualManager {
public:
    static void SetDefaultManager(const char* visualManagerClass);
    static const char* DefaultManager();
};

inline constexpr char kVisualManagerWindows[] = "CMFCVisualManagerWindows";

// Releases framework control-bar state; the launcher has none.
void ControlBarCleanUp();
