#include "screens/ScreenComponents.h"

#include "engine/templates/ComponentRegistry.h"

void registerScreenComponents(engine::ComponentRegistry& aRegistry) {
    (void)aRegistry;
}
