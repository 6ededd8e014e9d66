#include "framework/cmd_target.h"

namespace fw {

const CRuntimeClass* CCmdTarget::StaticClass() {
    static const CRuntimeClass cls{"CCmdTarget", nullptr};
    return &cls;
}

const MessageMap* CCmdTarget::ThisMessageMap() {
    static const MessageEntries none{};
    static const MessageMap map{nullptr, &none};
    return &map;
}

const MessageEntry* CCmdTarget::FindMessageEntry(UINT msg) const {
    const bool ctlColor = msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC;
    for (const MessageMap* m = GetMessageMap(); m; m = m->base ? m->base() : nullptr) {
        for (const MessageEntry& e : m->own->entries) {
            if ((e.kind == EntryKind::Message && e.message == msg) ||
                (ctlColor && e.kind == EntryKind::CtlColor))
                return &e;
        }
    }
    return nullptr;
}

const MessageEntry* CCmdTarget::FindEntry(EntryKind kind, UINT message, UINT id) const {
    for (const MessageMap* m = GetMessageMap(); m; m = m->base ? m->base() : nullptr) {
        for (const MessageEntry& e : m->own->entries) {
            if (e.kind == kind && e.message == message && e.id == id) return &e;
        }
    }
    return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT id, UINT code) {
    const MessageEntry* e = FindEntry(EntryKind::Command, code, id);
    if (!e) return false;
    e->thunk(*this, MAKEWPARAM(id, code), 0);
    return true;
}

} // namespace fw
