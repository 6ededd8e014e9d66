// CCmdTarget: anything that receives messages and commands through a table.
#pragma once

#include <windows.h>

#include "framework/message_map.h"
#include "framework/runtime_class.h"

namespace fw {

class CWnd;
struct EventSinkMap;

// Anything that can receive messages and commands through a table.
class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    static const CRuntimeClass* StaticClass();
    virtual const CRuntimeClass* GetRuntimeClass() const { return StaticClass(); }

    // Looks for a Command entry for (id, code) in this object's tables and runs it.
    virtual bool OnCmdMsg(UINT id, UINT code);
    // The browser events this object handles (see framework/event_sink.h); none by default.
    virtual const EventSinkMap* GetEventSinkMap() const { return nullptr; }

    static const MessageMap* ThisMessageMap();

protected:
    virtual const MessageMap* GetMessageMap() const { return ThisMessageMap(); }

    // Finds the first entry that takes msg (kind Message or CtlColor) in the table chain.
    const MessageEntry* FindMessageEntry(UINT msg) const;
    const MessageEntry* FindEntry(EntryKind kind, UINT message, UINT id) const;

    friend class CWnd;
};

} // namespace fw
