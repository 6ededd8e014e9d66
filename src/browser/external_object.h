// Where the host UI handler finds the script external object of the application.
#pragma once

class CImpIDispatch;

// The application's external object (CLoginApp::m_pExternal), or null when there is
// no application object or it has none.
CImpIDispatch* ExternalObject();
