/*
 * Checks for an application object before LoginApp dereferences it.
 */
#include "browser/external_object.h"

#include "app/login_app.h"

CImpIDispatch* ExternalObject() { return fw::AfxGetApp() ? LoginApp().m_pExternal : nullptr; }
