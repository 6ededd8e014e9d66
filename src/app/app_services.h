// Framework services the application object sets up at start-up that have no
// visible effect in this launcher; each keeps its place in the start-up and
// shut-down order.
#pragma once

// Shell namespace helper of the framework; the launcher never browses folders.
class CShellManager {
public:
    CShellManager() { ++s_live; }
    CShellManager(const CShellManager&) = delete;
    CShellManager& operator=(const CShellManager&) = delete;
    ~CShellManager() { --s_live; }
    // How many exist now.
    static int LiveCount() { return s_live; }

private:
    static inline int s_live = 0;
};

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
