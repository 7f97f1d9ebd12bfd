// Every clip the game ships, and the table that names them.
#pragma once

#include "dsp.hpp"

#include <span>
#include <string_view>

namespace soundgen {

// Music loops (stereo).
Audio menuMusic();
Audio gameMusic();

// One-shot sounds (mono).
Audio clickTap();
Audio jumpMotion();
Audio hit();
Audio money();
Audio pistol();
Audio moneySplash();
Audio point();
Audio spawnGem();
Audio bulletHit();
Audio missionCompleted();
Audio unlockPlayer();
Audio handTouch();

// Vehicle motor loops (mono).
Audio motorCar();
Audio motorTruck();
Audio motorBike();

enum class Loop {
    None,     // one-shot: gets click-free edges
    FromTop,  // music: plays from its first bar and joins its end back to it without a seam
    AnyStart, // motor hum: has no downbeat, so the exporter may choose where the loop starts
};

struct ClipSpec {
    std::string_view file; // relative to the resources folder; the prefix fixes load order
    Audio (*make)();
    Loop loop;
    double peakDb;     // normalised peak
    double quality;    // Vorbis VBR quality
    double minSeconds; // sanity range checked after decoding
    double maxSeconds;
};

std::span<const ClipSpec> allClips();
const ClipSpec* findClip(std::string_view file);

// The clip as it goes to the encoder: one-shots get click-free edges, everything is normalised.
Audio renderClip(const ClipSpec& entry);

} // namespace soundgen
