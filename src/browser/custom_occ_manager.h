// The control-container manager installed for the whole application: every
// ActiveX control a dialog creates is sited by CCustomControlSite.
#pragma once

#include "browser/custom_control_site.h"
#include "framework/occ_manager.h"

class CImpIDispatch;

class CCustomOccManager : public fw::COccManager, public ExternalObjectSource {
public:
    fw::COleControlSite* CreateSite(fw::COleControlContainer* container) override;

    // The external object every site hands to its pages. The application sets it at
    // start-up and clears it before deleting the object, so no site can reach it after.
    void SetExternal(CImpIDispatch* external) noexcept { m_pExternal = external; }
    CImpIDispatch* External() const noexcept override { return m_pExternal; }

private:
    CImpIDispatch* m_pExternal = nullptr;
};
