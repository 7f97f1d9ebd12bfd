/*
 * Synthesizes the program's instruments, one note or hit per call, as a Signal the caller mixes
 * in. Each voice sets up fresh oscillators, filters and noise, then gives render a function of
 * time that shapes a raw tone with an envelope. Struck sounds take or fix their whole length and
 * fade out inside it; held voices take a gate, and env.length(gate) sets how long the clip runs.
 * Phasors, filters and noise carry state from sample to sample, so each must advance exactly once
 * per sample, in time order.
 */
#include "voices.hpp"

#include <cmath>

namespace soundgen {

namespace {

using Kind = Biquad::Kind;

// Frequency multiplier for a vibrato that fades in after `delay`, as a singer or flautist would.
double vibrato(double t, double rate, double depthSemitones, double delay) {
    // Timing the wobble from the end of the delay starts its sine at zero, so the pitch leaves the
    // plain note without a jump.
    if (t <= delay) return 1.0;
    // Depth grows over 0.2 s: with softLead's 0.25 s delay and 0.18 semitones, it is 0.09 at 0.35
    // s and full from 0.45 s.
    const double depth = depthSemitones * std::min(1.0, (t - delay) / 0.2);
    return std::exp2(depth * sine(rate * (t - delay)) / 12.0);
}

double cents(double c) {
    return std::exp2(c / 1200.0);
}

} // namespace

Signal fmBell(double hz, double seconds, const BellTone& tone) {
    return render(seconds, [&](double t) {
        // The index dies on its own clock, so a short indexDecay gives a bright strike that
        // mellows while the note still rings.
        const double index = tone.index * std::exp(-t / tone.indexDecay);
        const double modulator = index * sine(hz * tone.ratio * t);
        const double env =
            percussive(t, 0.002, tone.decay) * edgeFade(t, seconds, 0.0, 0.3 * seconds);
        return std::sin(kTwoPi * hz * t + modulator) * env;
    });
}

// ---------------------------------------------------------------------------------------------

Signal kickDrum(double seconds, double startHz, double endHz) {
    // The pitch moves, so phase has to be accumulated; multiplying the current hz by t would sweep
    // wrongly.
    Phasor body;
    return render(seconds, [&](double t) {
        // The fast pitch drop is the punch; the low tail is the weight.
        const double hz = endHz + (startHz - endHz) * std::exp(-t / 0.035);
        const double env = percussive(t, 0.0015, 0.11) * edgeFade(t, seconds, 0.0, 0.1);
        return sine(body.next(hz)) * env;
    });
}

Signal snareDrum(std::uint64_t seed, double seconds) {
    Rng rng(seed);
    Biquad band(Kind::BandPass, 1900.0, 0.8);
    Biquad soften(Kind::LowPass, 7000.0);
    return render(seconds, [&](double t) {
        const double fade = edgeFade(t, seconds, 0.0, 0.08);
        const double rattle =
            soften.process(band.process(rng.bipolar())) * percussive(t, 0.001, 0.07);
        // The slope of this phase is the pitch, 185 - 8t Hz, a very slight sag.
        const double skin = sine(185.0 * t - 4.0 * t * t) * percussive(t, 0.001, 0.04);
        return (1.4 * rattle + 0.5 * skin) * fade;
    });
}

Signal hiHat(std::uint64_t seed, double seconds) {
    Rng rng(seed);
    Biquad high(Kind::HighPass, 7000.0);
    Biquad tame(Kind::LowPass, 11000.0); // keeps the top from getting glassy on phone speakers
    return render(seconds, [&](double t) {
        // Decay follows length, so one voice serves both hats: 0.05 s decays in 12.5 ms, 0.3 s in
        // 75 ms.
        const double env =
            percussive(t, 0.0008, seconds / 4.0) * edgeFade(t, seconds, 0.0, 0.3 * seconds);
        return tame.process(high.process(rng.bipolar())) * env;
    });
}

Signal shaker(std::uint64_t seed) {
    constexpr double kSeconds = 0.12;
    Rng rng(seed);
    Biquad band(Kind::BandPass, 5500.0, 1.2);
    return render(kSeconds, [&](double t) {
        const double env = percussive(t, 0.006, 0.035) * edgeFade(t, kSeconds, 0.0, 0.04);
        return band.process(rng.bipolar()) * env;
    });
}

// ---------------------------------------------------------------------------------------------

Signal softLead(double hz, double gate) {
    const Adsr env{0.02, 0.3, 0.65, 0.3};
    Phasor osc;
    Biquad soften(Kind::LowPass, 6000.0);
    return render(env.length(gate), [&](double t) {
        const double p = osc.next(hz * vibrato(t, 5.0, 0.18, 0.25));
        // Doubling the phase keeps the overtone locked an octave up, vibrato included.
        return soften.process(0.8 * triangle(p) + 0.2 * sine(2.0 * p)) * env.at(t, gate);
    });
}

Signal squareLead(double hz, double gate) {
    const Adsr env{0.006, 0.12, 0.7, 0.12};
    Phasor a;
    Phasor b(0.25);
    Biquad soften(Kind::LowPass, 4500.0, 0.8);
    return render(env.length(gate), [&](double t) {
        const double f = hz * vibrato(t, 5.5, 0.15, 0.15);
        // Both oscillators share f, so vibrato keeps them 10 cents apart; at 440 Hz they beat
        // about 2.5 times a second.
        const double x = softSquare(a.next(f * cents(-5)), f) + softSquare(b.next(f * cents(5)), f);
        return soften.process(0.5 * x) * env.at(t, gate);
    });
}

Signal roundBass(double hz, double gate) {
    const Adsr env{0.008, 0.35, 0.55, 0.12};
    Phasor osc;
    return render(env.length(gate), [&](double t) {
        const double p = osc.next(hz);
        return (sine(p) + 0.3 * sine(2.0 * p) + 0.1 * triangle(p)) * env.at(t, gate);
    });
}

Signal pumpBass(double hz, double gate) {
    const Adsr env{0.004, 0.1, 0.55, 0.05};
    Phasor osc;
    Biquad low(Kind::LowPass, 800.0, 1.1);
    return render(env.length(gate), [&](double t) {
        const double p = osc.next(hz);
        // The sine is added after the low-pass, so the fundamental keeps its weight whatever the
        // filter does.
        return (low.process(softSquare(p, hz)) + 0.5 * sine(p)) * env.at(t, gate);
    });
}

Signal warmPad(double hz, double gate) {
    const Adsr env{0.35, 0.9, 0.75, 0.9};
    Phasor a;
    Phasor b(0.37);
    Biquad low(Kind::LowPass, 2200.0);
    return render(env.length(gate), [&](double t) {
        const double x = softSaw(a.next(hz * cents(-8)), hz) + softSaw(b.next(hz * cents(8)), hz);
        return low.process(0.5 * x) * env.at(t, gate);
    });
}

Signal brass(double hz, double gate) {
    const Adsr env{0.03, 0.25, 0.7, 0.15};
    Phasor osc;
    Biquad low(Kind::LowPass, 600.0, 0.9);
    return render(env.length(gate), [&](double t) {
        // One reading drives both loudness and cutoff: level 0.7 opens the filter to 2700 Hz, full
        // level to 3600 Hz.
        const double level = env.at(t, gate);
        low.tune(600.0 + 3000.0 * level); // opens as it gets louder: the "blat" of a horn
        const double f = hz * vibrato(t, 6.0, 0.12, 0.12);
        return low.process(softSaw(osc.next(f), f)) * level;
    });
}

Signal woodPluck(double hz, double seconds) {
    // A ratio of 1 puts the overtones on whole multiples of hz, so even the bright attack sounds
    // in tune.
    return fmBell(hz, seconds,
                  BellTone{.ratio = 1.0, .index = 1.8, .decay = 0.22, .indexDecay = 0.04});
}

} // namespace soundgen
