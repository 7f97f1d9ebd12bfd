// One-shot effects. Each is a few layers: a pitched body that says what happened, a touch of
// filtered noise for texture, and an envelope short enough to stay out of the music's way.
#include "clips.hpp"
#include "voices.hpp"

#include <array>
#include <cmath>

namespace soundgen {

namespace {

using Kind = Biquad::Kind;

// A short room behind the jingles, so they bloom instead of stopping dead.
void addRoom(Signal& s, double decaySeconds, double wet) {
    Reverb room(decaySeconds, 0.45);
    for (float& x : s) x = static_cast<float>(x + wet * room.process(x));
}

// Lets a reverb tail die away inside the clip instead of being cut.
void fadeTail(Signal& s, double seconds) {
    const double length = static_cast<double>(s.size()) / kSampleRate;
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<float>(
            s[i] * edgeFade(static_cast<double>(i) / kSampleRate, length, 0.0, seconds));
    }
}

} // namespace

Audio clickTap() {
    // A tiny "tock" falling from 1.5 kHz: reads as a click, but round rather than sharp.
    constexpr double kSeconds = 0.07;
    Phasor body;
    Rng rng(0xC11C);
    Biquad air(Kind::BandPass, 4000.0, 1.5);
    return mono(render(kSeconds, [&](double t) {
        const double hz = 900.0 + 600.0 * std::exp(-t / 0.01);
        const double tone = sine(body.next(hz)) * percussive(t, 0.0008, 0.012);
        const double tick = air.process(rng.bipolar()) * percussive(t, 0.0005, 0.003);
        return tone + 0.35 * tick;
    }));
}

Audio jumpMotion() {
    // A spring: pitch climbs almost two octaves with a wobble that settles, plus a rising
    // whoosh of air as the ball leaves the ground.
    constexpr double kSeconds = 0.6;
    Phasor spring;
    Rng rng(0x1D3);
    Biquad whoosh(Kind::BandPass, 500.0, 0.9);
    Biquad soften(Kind::LowPass, 6000.0);
    return mono(render(kSeconds, [&](double t) {
        const double rise = std::exp2(1.8 * std::min(t, 0.45) / 0.45);
        const double wobble = 1.0 + 0.07 * sine(13.0 * t) * std::exp(-t / 0.25);
        const double p = spring.next(190.0 * rise * wobble);
        const double boing = (0.7 * sine(p) + 0.3 * triangle(p)) * percussive(t, 0.006, 0.22);
        whoosh.tune(500.0 + 3500.0 * std::min(1.0, t / 0.35));
        const double air = whoosh.process(rng.bipolar()) * std::sin(kPi * std::min(1.0, t / 0.4));
        return soften.process(boing + 0.35 * air);
    }));
}

Audio hit() {
    // A car hit: a falling thud for weight, a short crack so phone speakers (which have no real
    // low end) still hear the punch, a crunch whose filter closes fast, and a rumble rolling on
    // after. Soft saturation glues the layers; the last low-pass takes the edge off it.
    constexpr double kSeconds = 0.7;
    Phasor thud;
    Rng rng(0x41);
    Biquad crack(Kind::BandPass, 900.0, 0.7);
    Biquad crunch(Kind::LowPass, 5000.0, 0.9);
    Biquad rumble(Kind::LowPass, 250.0, 0.8);
    Biquad soften(Kind::LowPass, 7000.0);
    return mono(render(kSeconds, [&](double t) {
        const double body = sine(thud.next(90.0 + 160.0 * std::exp(-t / 0.06)));
        crunch.tune(400.0 + 4600.0 * std::exp(-t / 0.09));
        const double n = rng.bipolar();
        const double x = 0.6 * body * percussive(t, 0.002, 0.16) +
                         1.5 * crack.process(n) * percussive(t, 0.001, 0.03) +
                         1.0 * crunch.process(n) * percussive(t, 0.001, 0.15) +
                         1.5 * rumble.process(n) * percussive(t, 0.01, 0.28);
        return soften.process(std::tanh(1.6 * x));
    }));
}

Audio money() {
    // Two quick notes a fourth apart (B5 then E6): the "got it" lift, with a faint octave
    // glint on the second.
    constexpr double kSeconds = 0.3;
    const BellTone chime{.ratio = 3.0, .index = 1.3, .decay = 0.09, .indexDecay = 0.03};
    const BellTone glint{.ratio = 1.0, .index = 0.4, .decay = 0.04, .indexDecay = 0.02};
    Signal s(toFrames(kSeconds));
    mix(s, fmBell(midiToHz(83), 0.12, chime), 0, 0.7);
    mix(s, fmBell(midiToHz(88), 0.24, chime), toFrames(0.06), 1.0);
    mix(s, fmBell(midiToHz(100), 0.15, glint), toFrames(0.06), 0.15);
    return mono(std::move(s));
}

Audio pistol() {
    // "Pew": a hollow tone diving from ~1.8 kHz, with a tiny noise snap on the front.
    constexpr double kSeconds = 0.25;
    Phasor zap;
    Rng rng(0x9E4);
    Biquad snap(Kind::BandPass, 2200.0, 1.0);
    Biquad soften(Kind::LowPass, 5000.0);
    return mono(render(kSeconds, [&](double t) {
        const double hz = 280.0 + 1500.0 * std::exp(-t / 0.04);
        const double p = zap.next(hz);
        const double pew =
            (0.6 * softSquare(p, hz, 5) + 0.4 * sine(p)) * percussive(t, 0.001, 0.06);
        const double front = snap.process(rng.bipolar()) * percussive(t, 0.0005, 0.006);
        return soften.process(pew + 0.5 * front);
    }));
}

Audio moneySplash() {
    // Gems pouring out: chimes on a high pentatonic (no note can clash), dense at first and
    // thinning out, in a small room.
    constexpr double kSeconds = 1.0;
    constexpr int kChimes = 14;
    constexpr std::array kScale = {84, 86, 88, 91, 93, 96};
    const BellTone chime{.ratio = 3.0, .index = 1.2, .decay = 0.08, .indexDecay = 0.03};
    Rng rng(0x5A1);
    Signal s(toFrames(kSeconds));
    for (int i = 0; i < kChimes; ++i) {
        const double spread = static_cast<double>(i) / (kChimes - 1);
        const double when = 0.62 * std::pow(spread, 1.4) + rng.range(0.0, 0.02);
        const int note = kScale[rng.next() % kScale.size()];
        const double gain = (1.0 - 0.45 * spread) * rng.range(0.7, 1.0);
        mix(s, fmBell(midiToHz(note), 0.25, chime), toFrames(when), gain);
    }
    addRoom(s, 0.9, 0.25);
    fadeTail(s, 0.12);
    return mono(std::move(s));
}

Audio point() {
    // A soft round blip with a small upward flick: friendly, and quick enough to repeat fast.
    constexpr double kSeconds = 0.2;
    Phasor osc;
    return mono(render(kSeconds, [&](double t) {
        const double hz = 880.0 * (1.0 + 0.12 * (1.0 - std::exp(-t / 0.015)));
        const double p = osc.next(hz);
        return (0.7 * sine(p) + 0.3 * triangle(p)) * percussive(t, 0.003, 0.045);
    }));
}

Audio spawnGem() {
    // An upward "bloop" as the gem pops out, then three tiny glints climbing an E minor triad.
    constexpr double kSeconds = 0.25;
    Phasor osc;
    Signal s = render(kSeconds, [&](double t) {
        const double hz = 1500.0 - 1100.0 * std::exp(-t / 0.012);
        return sine(osc.next(hz)) * percussive(t, 0.002, 0.03);
    });
    const BellTone glint{.ratio = 1.0, .index = 0.5, .decay = 0.03, .indexDecay = 0.015};
    const std::array<std::pair<double, int>, 3> kGlints = {{{0.03, 100}, {0.065, 103}, {0.1, 107}}};
    for (const auto& [when, note] : kGlints) {
        mix(s, fmBell(midiToHz(note), 0.12, glint), toFrames(when), 0.3);
    }
    filter(s, Kind::LowPass, 9000.0);
    return mono(std::move(s));
}

Audio bulletHit() {
    // A smaller cousin of the car hit: a short knock, a tick on the front and a puff of grit.
    constexpr double kSeconds = 0.3;
    Phasor knock;
    Rng rng(0xB07);
    Biquad grit(Kind::LowPass, 4000.0, 0.9);
    Biquad tick(Kind::BandPass, 2500.0, 1.5);
    return mono(render(kSeconds, [&](double t) {
        const double body = sine(knock.next(110.0 + 250.0 * std::exp(-t / 0.02)));
        grit.tune(600.0 + 3400.0 * std::exp(-t / 0.04));
        const double n = rng.bipolar();
        const double x = 0.8 * body * percussive(t, 0.0015, 0.05) +
                         0.8 * grit.process(n) * percussive(t, 0.0008, 0.05) +
                         0.5 * tick.process(n) * percussive(t, 0.0005, 0.004);
        return std::tanh(1.5 * x);
    }));
}

Audio missionCompleted() {
    // "Ta-ta-ta-taa, ta-TAAA": brass up the C major triad, landing an octave up on a full
    // chord with a timpani-like boom and a bell on top.
    constexpr double kSeconds = 1.2;
    struct Blow {
        double at;
        int note;
        double gate;
        double gain;
    };
    constexpr std::array<Blow, 9> kTune = {{
        {0.00, 67, 0.09, 0.6},
        {0.10, 72, 0.09, 0.6},
        {0.20, 76, 0.09, 0.6},
        {0.30, 79, 0.14, 0.7},
        {0.46, 76, 0.07, 0.55},
        {0.56, 84, 0.36, 0.8},
        {0.56, 79, 0.36, 0.35},
        {0.56, 76, 0.36, 0.35},
        {0.56, 72, 0.36, 0.35},
    }};
    Signal s(toFrames(kSeconds));
    for (const Blow& b : kTune) mix(s, brass(midiToHz(b.note), b.gate), toFrames(b.at), b.gain);
    const std::size_t landing = toFrames(0.56);
    mix(s, kickDrum(0.45, 110.0, 55.0), landing, 0.35);
    mix(s, fmBell(midiToHz(96), 0.6, BellTone{.index = 1.2, .decay = 0.25}), landing, 0.18);
    addRoom(s, 1.0, 0.3);
    fadeTail(s, 0.15);
    return mono(std::move(s));
}

Audio unlockPlayer() {
    // Chimes race up two octaves of C major, a chord rings out over a swelling pad, and
    // high glitter twinkles on top.
    constexpr double kSeconds = 1.5;
    constexpr std::array kRun = {72, 76, 79, 84, 88, 91, 96};
    constexpr std::array kGlitter = {96, 98, 100, 103, 105, 108};
    const BellTone chime{.ratio = 3.0, .index = 1.5, .decay = 0.3, .indexDecay = 0.05};
    const BellTone ring{.ratio = 3.0, .index = 1.2, .decay = 0.6, .indexDecay = 0.1};
    const BellTone twinkle{.ratio = 1.0, .index = 0.3, .decay = 0.05, .indexDecay = 0.02};
    Signal s(toFrames(kSeconds));
    for (std::size_t i = 0; i < kRun.size(); ++i) {
        const double gain = 0.4 + 0.05 * static_cast<double>(i);
        mix(s, fmBell(midiToHz(kRun[i]), 0.5, chime), toFrames(0.055 * i), gain);
    }
    const std::size_t landing = toFrames(0.42);
    for (int note : {84, 88, 91}) mix(s, fmBell(midiToHz(note), 1.0, ring), landing, 0.3);
    for (int note : {60, 64, 67, 72}) mix(s, warmPad(midiToHz(note), 0.2), toFrames(0.35), 0.15);
    Rng rng(0x0B1A);
    for (int i = 0; i < 18; ++i) {
        const double when = rng.range(0.45, 1.25);
        const int note = kGlitter[rng.next() % kGlitter.size()];
        mix(s, fmBell(midiToHz(note), 0.15, twinkle), toFrames(when), 0.12 * rng.range(0.5, 1.0));
    }
    addRoom(s, 1.4, 0.35);
    fadeTail(s, 0.25);
    return mono(std::move(s));
}

Audio handTouch() {
    // Softer than the UI click: a low, felted tap, like a fingertip on glass.
    constexpr double kSeconds = 0.15;
    Phasor osc;
    Rng rng(0x4A0);
    Biquad felt(Kind::LowPass, 1500.0);
    return mono(render(kSeconds, [&](double t) {
        const double tone = sine(osc.next(380.0 + 200.0 * std::exp(-t / 0.01)));
        const double pad = felt.process(rng.bipolar()) * percussive(t, 0.001, 0.006);
        return tone * percussive(t, 0.002, 0.028) + 0.3 * pad;
    }));
}

} // namespace soundgen
