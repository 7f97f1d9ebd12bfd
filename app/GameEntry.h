#pragma once
// Where the executable hands over to the game: register its components and build the start
// scene. False when the game cannot start.
namespace engine {
class Runtime;
}

bool startGame(engine::Runtime& runtime, bool autoplay, bool noAds = false);
