#pragma once
// The services subsystem's component types, and the native plugin's desktop stand-in.
namespace engine {
class ComponentRegistry;
class Platform;
} // namespace engine

void registerServicesComponents(engine::ComponentRegistry& aRegistry);
// When the desktop plays the Android build, the stand-in answers the plugin's calls under the
// configured class name. Needs the settings loaded.
void installNativePlugin(engine::Platform& aPlatform);
