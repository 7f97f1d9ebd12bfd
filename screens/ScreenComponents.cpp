#include "screens/ScreenComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "screens/clSubDebugConsole.h"
#include "screens/clSubMain.h"
#include "screens/clSubOptions.h"
#include "screens/clSubPause.h"
#include "screens/clSubTutorial.h"
#include "screens/clSubVictory.h"

void registerScreenComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clSubMain>("clSubMain");
    aRegistry.add<clSubOptions>("clSubOptions");
    aRegistry.add<clSubTutorial>("clSubTutorial");
    aRegistry.add<clSubPause>("clSubPause");
    aRegistry.add<clSubVictory>("clSubVictory");
    aRegistry.add<clSubDebugConsole>("clSubDebugConsole");
    aRegistry.add<clWgtLevelBlock>("clWgtLevelBlock");
}
