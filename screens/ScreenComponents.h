#pragma once
// The screens' component types, by the names templates give them.
namespace engine {
class ComponentRegistry;
}

void registerScreenComponents(engine::ComponentRegistry& aRegistry);

// A new launch of the game: what the screens keep for a whole launch starts over.
void resetScreenLaunchState();
