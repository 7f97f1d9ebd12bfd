/*
 * Publishes the component through clGameRefs::pIAPManager on creation, replacing whatever
 * reference was there.
 */
#include "services/clIAPManager.h"

#include "core/clGameRefs.h"

void clIAPManager::onCreate() {
    clGameRefs::pIAPManager = engine::Ref<clIAPManager>(this);
}
