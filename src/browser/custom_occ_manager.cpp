#include "browser/custom_occ_manager.h"

#include "browser/custom_control_site.h"

fw::COleControlSite* CCustomOccManager::CreateSite(fw::COleControlContainer* container) {
    return new CCustomControlSite(container, *this);
}
