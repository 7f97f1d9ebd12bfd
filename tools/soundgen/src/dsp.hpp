// Small synthesis building blocks: oscillators, envelopes, noise, filters, reverb and the mixer.
// Everything works on float sample vectors at one fixed rate; no real-time constraints here,
// so the code favours clarity over speed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

using Signal = std::vector<float>;

// Planar audio: one Signal per channel, all the same length.
struct Audio {
    std::vector<Signal> channels;

    std::size_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
};

std::size_t toFrames(double seconds);
double midiToHz(double note);
double dbToGain(double db);

// ---------------------------------------------------------------------------------------------
// Oscillators. Phase is in cycles; only the fractional part matters.

double sine(double phase);
double triangle(double phase);
// Odd harmonics only, each weighted by a Lanczos factor: a square's hollow colour without the
// fizzy Gibbs ringing. Harmonics above ~0.45 * rate are dropped so high notes never alias.
double softSquare(double phase, double hz, int maxHarmonic = 9);
// Same idea with every harmonic: a mellow sawtooth for brass and pads.
double softSaw(double phase, double hz, int maxHarmonic = 12);

// Accumulates phase sample by sample, so a frequency sweep stays continuous.
class Phasor {
public:
    explicit Phasor(double startPhase = 0.0) : phase_(startPhase) {}
    // Returns the current phase, then advances it by one sample at `hz`.
    double next(double hz);

private:
    double phase_;
};

// ---------------------------------------------------------------------------------------------
// Envelopes. All return gains in [0, 1] for a time `t` in seconds since the note started.

struct Adsr {
    double attack;  // seconds, linear ramp
    double decay;   // time constant of the fall towards sustain
    double sustain; // level held while the gate is open
    double release; // seconds from gate-off to silence (quadratic, lands on exactly zero)

    double length(double gate) const { return gate + release; }
    double at(double t, double gate) const;
};

// Linear attack into an exponential decay: plucks, hits and bells.
double percussive(double t, double attack, double decay);
// Raised-cosine fade in over `fadeIn` and out over the last `fadeOut` seconds of `length`;
// zero outside [0, length). Guarantees a clip starts and ends on silence.
double edgeFade(double t, double length, double fadeIn, double fadeOut);

// ---------------------------------------------------------------------------------------------
// Noise. Our own generator (splitmix64) rather than <random> distributions, whose output may
// differ between standard libraries: the same seed must give the same files everywhere.

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();                                  // [0, 1)
    double bipolar() { return 2.0 * uniform() - 1.0; } // [-1, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t state_;
};

Signal whiteNoise(std::size_t frames, std::uint64_t seed);

// ---------------------------------------------------------------------------------------------
// Filters.

// Second-order section from the well-known audio EQ cookbook formulas. `tune` can be called per
// sample for sweeps; it keeps the filter state, so sweeping does not click.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };

    Biquad(Kind kind, double hz, double q = 0.7071);
    void tune(double hz, double q);
    void tune(double hz) { tune(hz, q_); }
    double process(double x);

private:
    Kind kind_;
    double q_;
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Filters a whole signal in place with a fixed biquad.
void filter(Signal& s, Biquad::Kind kind, double hz, double q = 0.7071);

// A compact comb + allpass room. Returns only the wet signal; the caller decides the blend.
// `spread` offsets the delay lines so a left/right pair decorrelates into width.
class Reverb {
public:
    Reverb(double decaySeconds, double damping, int spread = 0);
    double process(double x);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t pos = 0;
        double feedback = 0, damp = 0, store = 0;
        double process(double x);
    };
    struct Allpass {
        std::vector<float> line;
        std::size_t pos = 0;
        double process(double x);
    };
    std::array<Comb, 8> combs_;
    std::array<Allpass, 4> allpasses_;
};

// ---------------------------------------------------------------------------------------------
// Rendering and mixing.

// Samples `fn(t)` for `seconds` of audio.
template <class Fn>
Signal render(double seconds, Fn&& fn) {
    Signal out(toFrames(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(fn(static_cast<double>(i) / kSampleRate));
    }
    return out;
}

// Adds `src * gain` into `dst` starting at frame `at`; whatever falls past the end is dropped.
void mix(Signal& dst, const Signal& src, std::size_t at, double gain = 1.0);
// Same, but the tail wraps around to the start: this is what keeps loops seamless.
void mixWrapped(Signal& dst, const Signal& src, std::size_t at, double gain = 1.0);
// Equal-power pan (-1 left .. +1 right) into a stereo loop, wrapping.
void mixPannedWrapped(Audio& dst, const Signal& src, std::size_t at, double gain, double pan);

// Runs a causal effect over a loop as if the loop had already been playing for a while, so the
// effect's memory (filter state, reverb tail) at the start is exactly what the end leaves behind.
template <class Fn>
void processLoop(Signal& s, Fn&& effect, int warmupPasses = 1) {
    for (int pass = 0; pass < warmupPasses; ++pass) {
        for (float x : s) effect(static_cast<double>(x));
    }
    for (float& x : s) x = static_cast<float>(effect(static_cast<double>(x)));
}

Audio mono(Signal s);
double peak(const Audio& a);
void applyGain(Audio& a, double gain);
void normalisePeak(Audio& a, double peakDb);

} // namespace soundgen
