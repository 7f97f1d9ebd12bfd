// Vehicle motor loops. An engine is a train of firing pulses; each pulse rings the exhaust at
// its own resonance. The loop holds a whole number of firings, every layer is mixed or filtered
// circularly, so the end runs straight into the start with no seam.
#include "clips.hpp"
#include "voices.hpp"

#include <array>
#include <cmath>
#include <stdexcept>

namespace soundgen {

namespace {

using Kind = Biquad::Kind;

struct Engine {
    double seconds;    // loop length
    int firings;       // pulses per loop: whole and even (odd pulses differ, see `lope`)
    double pulseHz;    // exhaust resonance each pulse rings at
    double pulseDecay; // seconds
    double hum;        // smooth harmonics of the firing rate
    double lope;       // how much weaker every other pulse is: the uneven idle of a real engine
    double breath;     // exhaust noise, puffing with each firing
    double breathHz;   // low-pass on that noise
    double clatter;    // diesel knock: small bright ticks on each firing
    double uneven;     // 0 = evenly spaced; > 0 pushes every other pulse late, like a twin
    double jitter;     // per-pulse wobble in time (fraction of a period) and level
    double lowPassHz;  // final smoothing: motors must never fizz
    std::uint64_t seed;
};

std::size_t wrapFrame(double seconds, std::size_t frames) {
    const auto n = static_cast<long long>(frames);
    const long long at = std::llround(seconds * kSampleRate) % n;
    return static_cast<std::size_t>(at < 0 ? at + n : at);
}

// One exhaust pulse: a couple of cycles of a damped resonance with a quieter overtone.
Signal exhaustPulse(const Engine& e, double seconds) {
    return render(seconds, [&](double t) {
        const double fade = edgeFade(t, seconds, 0.0, 0.3 * seconds);
        const double low = sine(e.pulseHz * t) * percussive(t, 0.002, e.pulseDecay);
        const double high = sine(1.6 * e.pulseHz * t) * percussive(t, 0.002, 0.6 * e.pulseDecay);
        return (low + 0.4 * high) * fade;
    });
}

Signal knock(std::uint64_t seed) {
    constexpr double kSeconds = 0.02;
    Rng rng(seed);
    Biquad band(Kind::BandPass, 1200.0, 1.5);
    return render(kSeconds, [&](double t) {
        return band.process(rng.bipolar()) * percussive(t, 0.0005, 0.004) *
               edgeFade(t, kSeconds, 0.0, 0.008);
    });
}

Audio renderEngine(const Engine& e) {
    if (e.firings <= 0 || e.firings % 2 != 0) throw std::logic_error("engine needs even firings");
    const std::size_t frames = toFrames(e.seconds);
    const double period = static_cast<double>(frames) / kSampleRate / e.firings;
    Signal out(frames);

    // Hum: harmonics of the firing rate, each a whole number of cycles per loop because the
    // phase reaches exactly `firings` at the end. The fundamental is kept weak: at these rates
    // it is below what a phone speaker plays and would only eat headroom.
    constexpr std::array kHarmonics = {0.3, 0.6, 0.5, 0.35, 0.2, 0.1};
    for (std::size_t i = 0; i < frames; ++i) {
        const double cycles = static_cast<double>(e.firings) * static_cast<double>(i) / frames;
        double x = 0.0;
        for (std::size_t h = 0; h < kHarmonics.size(); ++h) {
            x += kHarmonics[h] * sine((h + 1) * cycles + 0.13 * h);
        }
        out[i] = static_cast<float>(e.hum * x);
    }

    Rng rng(e.seed);
    const double pulseSeconds = std::min(1.5 * period, 6.0 * e.pulseDecay);
    const Signal pulse = exhaustPulse(e, pulseSeconds);
    for (int k = 0; k < e.firings; ++k) {
        const bool odd = k % 2 == 1;
        const double when = (k + (odd ? e.uneven : 0.0) + e.jitter * rng.bipolar()) * period;
        const double level = (odd ? 1.0 - e.lope : 1.0) * (1.0 + 3.0 * e.jitter * rng.bipolar());
        mixWrapped(out, pulse, wrapFrame(when, frames), level);
        if (e.clatter > 0.0) {
            mixWrapped(out, knock(e.seed + 1 + k), wrapFrame(when + 0.003, frames), e.clatter);
        }
    }

    // Exhaust breath: loop-periodic noise, darkened, then puffed by the firing rhythm.
    Signal breath = whiteNoise(frames, e.seed ^ 0xB4EA7ull);
    Biquad dark(Kind::LowPass, e.breathHz);
    processLoop(breath, [&](double x) { return dark.process(x); });
    for (std::size_t i = 0; i < frames; ++i) {
        const double phase = static_cast<double>(e.firings) * static_cast<double>(i) / frames;
        const double puff = 0.5 + 0.5 * std::cos(kTwoPi * phase);
        out[i] += static_cast<float>(e.breath * breath[i] * puff * puff);
    }

    // Two low-pass stages for a steep, gentle top; the high-pass drops the sub-bass rumble a
    // phone cannot play anyway, so the level goes where it is heard.
    Biquad smoothA(Kind::LowPass, e.lowPassHz);
    Biquad smoothB(Kind::LowPass, e.lowPassHz);
    Biquad lowCut(Kind::HighPass, 60.0);
    processLoop(out, [&](double x) { return lowCut.process(smoothB.process(smoothA.process(x))); });
    return mono(std::move(out));
}

} // namespace

Audio motorCar() {
    // A small four-cylinder ticking over at 44 firings a second: smooth and round.
    return renderEngine(Engine{.seconds = 1.5,
                               .firings = 66,
                               .pulseHz = 180.0,
                               .pulseDecay = 0.012,
                               .hum = 0.5,
                               .lope = 0.15,
                               .breath = 0.25,
                               .breathHz = 600.0,
                               .clatter = 0.0,
                               .uneven = 0.0,
                               .jitter = 0.03,
                               .lowPassHz = 1200.0,
                               .seed = 0xCA2});
}

Audio motorTruck() {
    // A big diesel: slow 28 Hz firing, a deep lumpy resonance and a little knock on each stroke.
    return renderEngine(Engine{.seconds = 2.0,
                               .firings = 56,
                               .pulseHz = 120.0,
                               .pulseDecay = 0.02,
                               .hum = 0.45,
                               .lope = 0.3,
                               .breath = 0.3,
                               .breathHz = 450.0,
                               .clatter = 0.15,
                               .uneven = 0.0,
                               .jitter = 0.04,
                               .lowPassHz = 1000.0,
                               .seed = 0x7C4});
}

Audio motorBike() {
    // A twin revving higher, with pulses paired up unevenly: the lumpy, buzzy bike burble.
    return renderEngine(Engine{.seconds = 1.2,
                               .firings = 84,
                               .pulseHz = 280.0,
                               .pulseDecay = 0.008,
                               .hum = 0.35,
                               .lope = 0.1,
                               .breath = 0.3,
                               .breathHz = 1200.0,
                               .clatter = 0.0,
                               .uneven = 0.15,
                               .jitter = 0.025,
                               .lowPassHz = 1800.0,
                               .seed = 0xB1E});
}

} // namespace soundgen
