// Instrument voices shared by the jingles and the music. Each renders one note, release tail
// included, and ends on silence so it can be dropped anywhere in a mix.
#pragma once

#include "dsp.hpp"

#include <cstdint>

namespace soundgen {

// Two-operator FM. Inharmonic ratios (1.4, 3.5) ring like bells; whole ratios give the clean,
// bright "gem" chime. The index falls faster than the level, so the strike is bright and the
// tail pure.
struct BellTone {
    double ratio = 3.5;
    double index = 2.0;
    double decay = 0.35;      // level time constant, seconds
    double indexDecay = 0.12; // brightness time constant, seconds
};
Signal fmBell(double hz, double seconds, const BellTone& tone = {});

// Drums.
Signal kickDrum(double seconds = 0.35, double startHz = 150.0, double endHz = 48.0);
Signal snareDrum(std::uint64_t seed, double seconds = 0.22);
Signal hiHat(std::uint64_t seed, double seconds); // short = closed, long = open
Signal shaker(std::uint64_t seed);

// Pitched voices: `gate` is how long the note is held, the release comes after it.
Signal softLead(double hz, double gate);   // triangle flute for the menu tune
Signal squareLead(double hz, double gate); // hollow, brighter lead for the run
Signal roundBass(double hz, double gate);  // sine bass, calm
Signal pumpBass(double hz, double gate);   // filtered square bass, punchy
Signal warmPad(double hz, double gate);    // slow, detuned saws
Signal brass(double hz, double gate);      // filter swells with the envelope, for fanfares
Signal woodPluck(double hz, double seconds);

} // namespace soundgen
