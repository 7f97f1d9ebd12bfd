#pragma once
// The game's side of start-up: register every component type, read the settings, put the native
// plugin in place, name the layers and build the start scene.
namespace engine {
class Runtime;
}

namespace gyrolla {

// False when the start scene cannot be built.
bool startGame(engine::Runtime& runtime);
// Registers every game component type (tests that build parts of the game use it too).
void registerGameComponents(engine::Runtime& runtime);

} // namespace gyrolla
