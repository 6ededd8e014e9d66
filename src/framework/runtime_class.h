// Run-time class records: a class's name, its base and, for classes that can be
// made by name, a factory.
#pragma once

#include <cstring>

namespace fw {

class CCmdTarget;

struct CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    CCmdTarget* (*m_pfnCreateObject)(); // null unless the class can be created by name

    CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const {
        for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
            if (c == base) return true;
        return false;
    }
    static const CRuntimeClass* FromName(const char* name);
};

// Registers a class record so FromName can find it.
struct RuntimeClassRegistration {
    explicit RuntimeClassRegistration(const CRuntimeClass* cls);
    const CRuntimeClass* cls;
    const RuntimeClassRegistration* next;
};

} // namespace fw

#define FW_DECLARE_RUNTIME_CLASS(Class)                                                                      \
public:                                                                                                      \
    static const ::fw::CRuntimeClass* StaticClass();                                                         \
    const ::fw::CRuntimeClass* GetRuntimeClass() const override { return StaticClass(); }

// Type information only.
#define FW_IMPLEMENT_DYNAMIC(Class, Base)                                                                    \
    const ::fw::CRuntimeClass* Class::StaticClass() {                                                        \
        static const ::fw::CRuntimeClass cls{#Class, Base::StaticClass(), nullptr};                          \
        return &cls;                                                                                         \
    }

// Type information and creation by name.
#define FW_IMPLEMENT_DYNCREATE(Class, Base)                                                                  \
    const ::fw::CRuntimeClass* Class::StaticClass() {                                                        \
        static const ::fw::CRuntimeClass cls{                                                                \
            #Class, Base::StaticClass(), []() -> ::fw::CCmdTarget* { return new Class; }};                   \
        return &cls;                                                                                         \
    }                                                                                                        \
    static const ::fw::RuntimeClassRegistration Class##_registration{Class::StaticClass()};
