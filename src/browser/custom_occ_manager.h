// The control-container manager installed for the whole application: every
// ActiveX control a dialog creates is sited by CCustomControlSite.
#pragma once

#include "framework/occ_manager.h"

class CCustomOccManager : public fw::COccManager {
public:
    fw::COleControlSite* CreateSite(fw::COleControlContainer* container) override;
};
