#pragma once
// Where the executable hands over to the game: register its components and build the start
// scene. False when the game cannot start.
namespace engine {
class Runtime;
}

// `dev`: a developers' game, whose console key works; a player's game never reaches the console.
// `noAds`: no banner, interstitial or video in this launch.
bool startGame(engine::Runtime& runtime, bool autoplay, bool dev = false, bool noAds = false);
