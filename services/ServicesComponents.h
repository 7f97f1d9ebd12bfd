#pragma once
// The services subsystem's component types, and the native plugin's desktop stand-in.
namespace engine {
class ComponentRegistry;
class Platform;
} // namespace engine

void registerServicesComponents(engine::ComponentRegistry& aRegistry);
// When the desktop plays the Android build, the stand-ins answer the plugin's calls under the
// configured class name, and those of the phone classes that a share request is built from.
// Needs the settings loaded.
void installNativePlugin(engine::Platform& aPlatform);
