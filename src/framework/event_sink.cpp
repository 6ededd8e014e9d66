#include "framework/event_sink.h"

#include "framework/wnd.h"

namespace fw {

bool DispatchEvent(CCmdTarget& target, UINT ctrlId, DISPID dispid, DISPPARAMS* params, HRESULT* result) {
    for (const EventSinkMap* m = target.GetEventSinkMap(); m; m = m->base ? m->base() : nullptr) {
        for (const EventSinkEntry& e : m->own->entries) {
            if (e.ctrlId != ctrlId || e.dispid != dispid) continue;
            HRESULT hr = E_UNEXPECTED;
            try {
                hr = e.thunk(target, params);
            } catch (...) {
                // A handler's exception must not unwind into the control that fired the event.
                hr = DISP_E_EXCEPTION;
            }
            if (result) *result = hr;
            return true;
        }
    }
    return false;
}

} // namespace fw
