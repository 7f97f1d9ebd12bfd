#pragma once
// The menu toolkit's component types, by the names templates give them.
namespace engine {
class ComponentRegistry;
}

void registerMenuComponents(engine::ComponentRegistry& aRegistry);
