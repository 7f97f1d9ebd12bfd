#include "presentation/PresentationComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "presentation/clScreenFader.h"

void registerPresentationComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clScreenFader>("clScreenFader");
}
