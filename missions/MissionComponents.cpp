/*
 * Adds the mission system and its completion banner to the component registry, each under its own
 * class name.
 */
#include "missions/MissionComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "missions/clMissionFeedback.h"
#include "missions/clMissionSystem.h"

void registerMissionComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clMissionSystem>("clMissionSystem");
    aRegistry.add<clMissionFeedback>("clMissionFeedback");
}
