// Run-time class records: a class's name and its base.
#pragma once

namespace fw {

struct CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
};

} // namespace fw

#define FW_DECLARE_RUNTIME_CLASS(Class)                                                                      \
public:                                                                                                      \
    static const ::fw::CRuntimeClass* StaticClass();                                                         \
    const ::fw::CRuntimeClass* GetRuntimeClass() const override { return StaticClass(); }

#define FW_IMPLEMENT_DYNAMIC(Class, Base)                                                                    \
    const ::fw::CRuntimeClass* Class::StaticClass() {                                                        \
        static const ::fw::CRuntimeClass cls{#Class, Base::StaticClass()};                                   \
        return &cls;                                                                                         \
    }
