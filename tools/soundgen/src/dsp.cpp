/*
 * Implements the signal path from raw waveform to levelled audio. Oscillators and envelopes are
 * evaluated point by point, Rng supplies repeatable noise, and Biquad and Reverb carry state from
 * one sample to the next, so samples must reach them in playing order. Finished signals are then
 * added into a destination by the mix functions, which leave level unchecked; normalisePeak
 * measures the result and rescales it afterwards.
 */
#include "dsp.hpp"

#include <algorithm>
#include <cmath>

namespace soundgen {

std::size_t toFrames(double seconds) {
    // Negative durations become zero frames before the unsigned cast. Rounds to the nearest frame:
    // 0.003 s is 132.3, so 132.
    return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kSampleRate));
}

double midiToHz(double note) {
    // Note 69 is 440 Hz and 12 steps double it, so 81 gives 880 Hz.
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// ---------------------------------------------------------------------------------------------

double sine(double phase) {
    return std::sin(kTwoPi * phase);
}

double triangle(double phase) {
    const double p = phase - std::floor(phase);
    // Starts at the trough: phase 0 gives -1, 0.25 gives 0 and 0.5 gives +1, unlike sine, which
    // starts at zero.
    return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
}

namespace {

double lanczos(int k, int maxHarmonic) {
    // The + 1 puts the window's zero on the first harmonic left out, so the highest one kept still
    // sounds. Callers start at k = 1, which keeps x away from 0 / 0.
    const double x = kPi * k / (maxHarmonic + 1);
    return std::sin(x) / x;
}

bool audible(int k, double hz) {
    return k * hz < 0.45 * kSampleRate;
}

} // namespace

double softSquare(double phase, double hz, int maxHarmonic) {
    double sum = 0.0;
    for (int k = 1; k <= maxHarmonic && audible(k, hz); k += 2) {
        sum += lanczos(k, maxHarmonic) * std::sin(kTwoPi * k * phase) / k;
    }
    return sum * 4.0 / kPi;
}

double softSaw(double phase, double hz, int maxHarmonic) {
    double sum = 0.0;
    for (int k = 1; k <= maxHarmonic && audible(k, hz); ++k) {
        sum += lanczos(k, maxHarmonic) * std::sin(kTwoPi * k * phase) / k;
    }
    return sum * 2.0 / kPi;
}

double Phasor::next(double hz) {
    const double current = phase_;
    phase_ += hz / kSampleRate;
    // Wrapping to [0, 1) drops whole cycles only, so the waveform is unchanged and long renders
    // lose no phase precision.
    phase_ -= std::floor(phase_);
    return current;
}

// ---------------------------------------------------------------------------------------------

double Adsr::at(double t, double gate) const {
    const auto held = [this](double u) {
        // With a zero attack this test fails for u = 0, so the division is never reached.
        if (u < attack) return u / attack;
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    const double r = (t - gate) / release;
    if (r >= 1.0) return 0.0;
    // Release starts from the level reached at gate-off, even mid-attack: attack 0.1 and gate 0.05
    // release from 0.5, and halfway through the release a quarter of that is left.
    return held(gate) * (1.0 - r) * (1.0 - r);
}

double percussive(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

double edgeFade(double t, double length, double fadeIn, double fadeOut) {
    if (t < 0.0 || t >= length) return 0.0;
    // The two fades multiply, so they may overlap on a short clip without a jump.
    double g = 1.0;
    if (fadeIn > 0.0 && t < fadeIn) g *= 0.5 - 0.5 * std::cos(kPi * t / fadeIn);
    const double left = length - t;
    if (fadeOut > 0.0 && left < fadeOut) g *= 0.5 - 0.5 * std::cos(kPi * left / fadeOut);
    return g;
}

// ---------------------------------------------------------------------------------------------

std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53
    // and never 1.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

Signal whiteNoise(std::size_t frames, std::uint64_t seed) {
    Rng rng(seed);
    Signal s(frames);
    for (float& x : s) x = static_cast<float>(rng.bipolar());
    return s;
}

// ---------------------------------------------------------------------------------------------

Biquad::Biquad(Kind kind, double hz, double q) : kind_(kind), q_(q) {
    tune(hz, q);
}

void Biquad::tune(double hz, double q) {
    q_ = q;
    // The clamp keeps a sweep between 10 Hz and 19845 Hz, below the Nyquist limit where these
    // formulas break down.
    const double w0 = kTwoPi * std::clamp(hz, 10.0, 0.45 * kSampleRate) / kSampleRate;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (kind_) {
    case Kind::LowPass:
        b0 = b2 = (1.0 - cw) / 2.0;
        b1 = 1.0 - cw;
        break;
    case Kind::HighPass:
        b0 = b2 = (1.0 + cw) / 2.0;
        b1 = -(1.0 + cw);
        break;
    case Kind::BandPass: // unity gain at the centre
        b0 = alpha;
        b2 = -alpha;
        break;
    }
    // Dividing everything by a0 here spares process() that division on each sample.
    const double a0 = 1.0 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Biquad::process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // Shift the older value first, or x1_ would be overwritten before it is saved; the same goes
    // for y.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void filter(Signal& s, Biquad::Kind kind, double hz, double q) {
    Biquad f(kind, hz, q);
    for (float& x : s) x = static_cast<float>(f.process(x));
}

// ---------------------------------------------------------------------------------------------

namespace {
// Mutually prime-ish delays (in samples at 44.1 kHz) that give a dense, uncoloured tail.
constexpr std::array<int, 8> kCombDelays = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllpassDelays = {556, 441, 341, 225};
constexpr double kReverbInputGain = 0.015;
constexpr double kReverbOutputGain = 3.0;
} // namespace

// `spread` must stay above -225 so that no delay line is empty, since process() indexes the line
// and takes a modulo by its size. `decaySeconds` must be positive.
Reverb::Reverb(double decaySeconds, double damping, int spread) {
    for (std::size_t i = 0; i < combs_.size(); ++i) {
        const int delay = kCombDelays[i] + spread;
        // For a 1 s decay, the 1116-sample line gets 10^(-3 * 1116 / 44100), about 0.84 per pass;
        // longer lines get less, so all fade at the same rate.
        combs_[i].line.assign(static_cast<std::size_t>(delay), 0.0f);
        // Feedback that makes this line fall by 60 dB in `decaySeconds`.
        combs_[i].feedback = std::pow(10.0, -3.0 * delay / (decaySeconds * kSampleRate));
        combs_[i].damp = damping;
    }
    for (std::size_t i = 0; i < allpasses_.size(); ++i) {
        allpasses_[i].line.assign(static_cast<std::size_t>(kAllpassDelays[i] + spread), 0.0f);
    }
}

double Reverb::Comb::process(double x) {
    const double out = line[pos];
    store = out * (1.0 - damp) + store * damp; // damping: highs die first, like a real room
    line[pos] = static_cast<float>(x + store * feedback);
    pos = (pos + 1) % line.size();
    return out;
}

double Reverb::Allpass::process(double x) {
    const double delayed = line[pos];
    line[pos] = static_cast<float>(x + delayed * 0.5);
    pos = (pos + 1) % line.size();
    // A single impulse of 1 comes out as -1 at once, then as 1, 0.5, 0.25 at each trip round the
    // line.
    return delayed - x;
}

double Reverb::process(double x) {
    const double in = x * kReverbInputGain;
    double wet = 0.0;
    // Combs run side by side on the same input and are summed; the allpasses then run in series,
    // each thickening the previous one's echoes.
    for (Comb& c : combs_) wet += c.process(in);
    for (Allpass& a : allpasses_) wet = a.process(wet);
    return wet * kReverbOutputGain;
}

// ---------------------------------------------------------------------------------------------

void mix(Signal& dst, const Signal& src, std::size_t at, double gain) {
    for (std::size_t i = 0; i < src.size() && at + i < dst.size(); ++i) {
        dst[at + i] += static_cast<float>(src[i] * gain);
    }
}

void mixWrapped(Signal& dst, const Signal& src, std::size_t at, double gain) {
    if (dst.empty()) return;
    // Adding 10 frames at 95 into a 100-frame loop fills 95 to 99, then 0 to 4. A source longer
    // than the loop keeps lapping and stacks on itself.
    std::size_t pos = at % dst.size();
    for (float x : src) {
        dst[pos] += static_cast<float>(x * gain);
        if (++pos == dst.size()) pos = 0;
    }
}

void mixPannedWrapped(Audio& dst, const Signal& src, std::size_t at, double gain, double pan) {
    // Maps pan to an angle from 0 to pi/2. Centre gives cos = sin = 0.707, and the squares always
    // sum to 1, so loudness holds as a sound moves.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    mixWrapped(dst.channels.at(0), src, at, gain * std::cos(angle));
    mixWrapped(dst.channels.at(1), src, at, gain * std::sin(angle));
}

Audio mono(Signal s) {
    Audio a;
    a.channels.push_back(std::move(s));
    return a;
}

double peak(const Audio& a) {
    double p = 0.0;
    for (const Signal& c : a.channels) {
        for (float x : c) p = std::max(p, static_cast<double>(std::fabs(x)));
    }
    return p;
}

void applyGain(Audio& a, double gain) {
    for (Signal& c : a.channels) {
        for (float& x : c) x = static_cast<float>(x * gain);
    }
}

void normalisePeak(Audio& a, double peakDb) {
    const double p = peak(a);
    // Silence is left alone, as it would divide by zero. One gain for all channels keeps the
    // stereo balance: a peak of 0.5 with a -1 dB target is scaled by 0.891 / 0.5, about 1.78.
    if (p > 0.0) applyGain(a, dbToGain(peakDb) / p);
}

} // namespace soundgen
