#pragma once
namespace engine {
class ComponentRegistry;
}

// The mission system and its banner.
void registerMissionComponents(engine::ComponentRegistry& aRegistry);
