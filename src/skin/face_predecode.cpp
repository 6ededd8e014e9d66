#include "skin/face_predecode.h"

#include <process.h>

#include <new>

#include "framework/handles.h"
#include "framework/step_profile.h"
#include "skin/bitmap_paint.h"
#include "skin/png_decode.h"

namespace skin {

namespace {

// The worker writes only the bits of m_face and m_decoded, then signals m_done; the UI
// thread reads them only after waiting for that signal, and changes the rest only while no
// worker runs. The face is taken when the signal comes, without waiting for the thread's
// exit (which Wine serialises with the DLL loads of the starting thread); the thread is
// waited for before the next start and at exit.
class FacePredecode {
public:
    FacePredecode() = default;
    FacePredecode(const FacePredecode&) = delete;
    FacePredecode& operator=(const FacePredecode&) = delete;
    ~FacePredecode() { JoinThread(); }

    bool Start(HINSTANCE module, UINT id) noexcept {
        if (m_pending) return false;
        JoinThread();
        fw::StepProfileEnabled(); // decided here, so that the worker's marks never decide it
        m_face.reset();
        m_decoded = false;
        m_module = module;
        m_id = id;
        // Found here, so that the worker calls nothing but the decoder.
        HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
        m_size = res ? ::SizeofResource(module, res) : 0;
        HGLOBAL data = m_size ? ::LoadResource(module, res) : nullptr;
        m_bytes = static_cast<const std::uint8_t*>(data ? ::LockResource(data) : nullptr);
        if (!m_bytes) return false;
        // The bitmap the pixels go to, made here: the UI thread owns every GDI object.
        std::unique_ptr<ReadyFace> face(new (std::nothrow) ReadyFace);
        void* bits = nullptr;
        if (!face || !ReadPngSize(m_bytes, m_size, face->width, face->height)) return false;
        face->bitmap = MakeTopDownDib(static_cast<int>(face->width), static_cast<int>(face->height), &bits);
        if (!face->bitmap) return false;
        face->bits = static_cast<std::uint8_t*>(bits);
        m_done.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        m_running.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!m_done || !m_running) return false;
        m_face = std::move(face);
        const auto handle = ::_beginthreadex(nullptr, 0, &FacePredecode::Run, this, 0, nullptr);
        m_thread.reset(reinterpret_cast<HANDLE>(handle));
        m_pending = static_cast<bool>(m_thread);
        if (!m_pending) m_face.reset();
        // A new thread runs only after every loaded DLL has seen it attach, which waits for the
        // loader; the DLL loads this thread does next would hold the worker back until they end.
        if (m_pending) ::WaitForSingleObject(m_running.get(), kRunningWaitMs);
        return m_pending;
    }

    std::unique_ptr<ReadyFace> Take(HINSTANCE module, UINT id) noexcept {
        if (!m_pending || module != m_module || id != m_id) return nullptr;
        ::WaitForSingleObject(m_done.get(), INFINITE);
        m_pending = false;
        auto face = std::move(m_face);
        if (!m_decoded) face.reset();
        return face;
    }

private:
    void JoinThread() noexcept {
        if (!m_thread) return;
        ::WaitForSingleObject(m_thread.get(), INFINITE);
        m_thread.reset();
        m_pending = false;
    }

    static unsigned __stdcall Run(void* self) noexcept {
        static_cast<FacePredecode*>(self)->Decode();
        return 0;
    }

    void Decode() noexcept {
        ::SetEvent(m_running.get());
        fw::MarkStep("face: decoding on the worker");
        const ReadyFace& face = *m_face;
        const auto intoTheBitmap = [&face](std::uint32_t width, std::uint32_t height) {
            return width == face.width && height == face.height ? face.bits : nullptr;
        };
        try {
            m_decoded = DecodePngTo(m_bytes, m_size, intoTheBitmap);
        } catch (const std::bad_alloc&) {
            // GDI+ decodes the face instead.
        }
        fw::MarkStep(m_decoded ? "face: decoded on the worker" : "face: refused by the worker");
        ::SetEvent(m_done.get());
    }

    static constexpr DWORD kRunningWaitMs = 100;

    HINSTANCE m_module = nullptr;
    UINT m_id = 0;
    const std::uint8_t* m_bytes = nullptr; // the resource's PNG, mapped with the module
    DWORD m_size = 0;
    bool m_pending = false; // started and not yet taken
    fw::UniqueKernelHandle m_done;
    fw::UniqueKernelHandle m_running;
    fw::UniqueKernelHandle m_thread;
    std::unique_ptr<ReadyFace> m_face; // made by the UI thread, its bits filled by the worker
    bool m_decoded = false;
};

FacePredecode g_predecode;

} // namespace

bool StartFacePredecode(HINSTANCE module, UINT id) noexcept { return g_predecode.Start(module, id); }

std::unique_ptr<ReadyFace> TakePredecodedFace(HINSTANCE module, UINT id) noexcept {
    return g_predecode.Take(module, id);
}

} // namespace skin
