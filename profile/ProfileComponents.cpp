/*
 * Registers the profile manager component with a registry under its template name.
 */
#include "profile/ProfileComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "profile/clProfileManager.h"

void registerProfileComponents(engine::ComponentRegistry& r) {
    r.add<clProfileManager>("clProfileManager");
}
