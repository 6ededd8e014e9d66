#include "framework/runtime_class.h"

namespace fw {

namespace {
const RuntimeClassRegistration* g_registrations = nullptr;
}

RuntimeClassRegistration::RuntimeClassRegistration(const CRuntimeClass* c) : cls(c), next(g_registrations) {
    g_registrations = this;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
    for (const RuntimeClassRegistration* r = g_registrations; r; r = r->next)
        if (std::strcmp(r->cls->m_lpszClassName, name) == 0) return r->cls;
    return nullptr;
}

} // namespace fw
