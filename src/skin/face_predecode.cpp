#include "skin/face_predecode.h"

#include <process.h>

#include <new>

#include "framework/handles.h"
#include "framework/step_profile.h"

namespace skin {

namespace {

// The worker writes only m_image, before it ends; the UI thread reads it only after
// waiting for the worker, and changes the rest only while no worker runs.
class FacePredecode {
public:
    FacePredecode() = default;
    FacePredecode(const FacePredecode&) = delete;
    FacePredecode& operator=(const FacePredecode&) = delete;
    // A face nobody took: the worker is waited for before its result goes.
    ~FacePredecode() { Join(); }

    bool Start(HINSTANCE module, UINT id) noexcept {
        if (m_thread) return false;
        fw::StepProfileEnabled(); // decided here, so that the worker's marks never decide it
        m_image.reset();
        m_module = module;
        m_id = id;
        const auto handle = ::_beginthreadex(nullptr, 0, &FacePredecode::Run, this, 0, nullptr);
        m_thread.reset(reinterpret_cast<HANDLE>(handle));
        return static_cast<bool>(m_thread);
    }

    std::unique_ptr<BgraImage> Take(HINSTANCE module, UINT id) noexcept {
        if (!m_thread || module != m_module || id != m_id) return nullptr;
        Join();
        return std::move(m_image);
    }

private:
    void Join() noexcept {
        if (!m_thread) return;
        ::WaitForSingleObject(m_thread.get(), INFINITE);
        m_thread.reset();
    }

    static unsigned __stdcall Run(void* self) noexcept {
        static_cast<FacePredecode*>(self)->Decode();
        return 0;
    }

    void Decode() noexcept {
        fw::MarkStep("face: decoding on the worker");
        HRSRC res = ::FindResourceW(m_module, MAKEINTRESOURCEW(m_id), L"PNG");
        const DWORD size = res ? ::SizeofResource(m_module, res) : 0;
        HGLOBAL data = size ? ::LoadResource(m_module, res) : nullptr;
        const auto* bytes = static_cast<const std::uint8_t*>(data ? ::LockResource(data) : nullptr);
        if (!bytes) return;
        try {
            auto image = std::make_unique<BgraImage>();
            if (DecodePng(bytes, size, *image)) m_image = std::move(image);
        } catch (const std::bad_alloc&) {
            // GDI+ decodes the face instead.
        }
        fw::MarkStep(m_image ? "face: decoded on the worker" : "face: refused by the worker");
    }

    HINSTANCE m_module = nullptr;
    UINT m_id = 0;
    fw::UniqueKernelHandle m_thread;
    std::unique_ptr<BgraImage> m_image;
};

FacePredecode g_predecode;

} // namespace

bool StartFacePredecode(HINSTANCE module, UINT id) noexcept { return g_predecode.Start(module, id); }

std::unique_ptr<BgraImage> TakePredecodedFace(HINSTANCE module, UINT id) noexcept {
    return g_predecode.Take(module, id);
}

} // namespace skin
