#pragma once
namespace engine {
class ComponentRegistry;
}

// The menu's touch areas and buttons, and their state summary section.
void registerTouchComponents(engine::ComponentRegistry& aRegistry);
