/*
 * Each new control site gets this manager as its external-object source.
 */
#include "browser/custom_occ_manager.h"

fw::COleControlSite* CCustomOccManager::CreateSite(fw::COleControlContainer* container) {
    return new CCustomControlSite(container, *this);
}
