// The two music loops. Each is an exact number of bars at a tempo whose beat is a whole number
// of samples; notes are mixed with wrap-around so tails ring on into the top of the loop, and
// the reverb and master filters are run "already playing", so the seam is inaudible.
#include "clips.hpp"
#include "voices.hpp"

#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <vector>

namespace soundgen {

namespace {

struct Note {
    double beat; // from the start of its bar
    int midi;
    double beats; // how long it is held
};
using Bar = std::vector<Note>;

struct Chord {
    int root;                 // bass note
    std::array<int, 3> tones; // voiced close together so the pad moves smoothly
};

struct Send {
    double gain;
    double pan = 0.0;    // -1 left .. +1 right
    double reverb = 0.0; // amount sent to the shared room
    bool ducked = false; // pumped by the beat, under the kick
};

class LoopMix {
public:
    LoopMix(int bpm, int bars) : bpm_(bpm), bars_(bars) {
        if ((60 * kSampleRate) % bpm != 0) throw std::logic_error("beat must be whole samples");
        beatFrames_ = static_cast<std::size_t>(60 * kSampleRate / bpm);
        const std::size_t n = frames();
        dry_.channels.assign(2, Signal(n));
        ducked_.channels.assign(2, Signal(n));
        send_.assign(n, 0.0f);
    }

    std::size_t frames() const { return beatFrames_ * 4 * static_cast<std::size_t>(bars_); }
    double seconds(double beats) const { return beats * 60.0 / bpm_; }

    void add(const Signal& sound, double beat, const Send& send) {
        const auto at = static_cast<std::size_t>(std::llround(beat * beatFrames_));
        mixPannedWrapped(send.ducked ? ducked_ : dry_, sound, at, send.gain, send.pan);
        if (send.reverb > 0.0) mixWrapped(send_, sound, at, send.gain * send.reverb);
    }

    // Plays a melody laid out bar by bar, starting at bar `firstBar`.
    template <class Voice>
    void play(std::span<const Bar> bars, int firstBar, Voice voice, double legato,
              const Send& send) {
        for (std::size_t b = 0; b < bars.size(); ++b) {
            for (const Note& n : bars[b]) {
                const double start = 4.0 * (firstBar + static_cast<int>(b)) + n.beat;
                add(voice(midiToHz(n.midi), seconds(n.beats * legato)), start, send);
            }
        }
    }

    // The ducked bus dips on every beat and swells back, the pump that makes a beat drive.
    void duckOnBeats(double depth) {
        const double beat = seconds(1.0);
        for (Signal& c : ducked_.channels) {
            for (std::size_t i = 0; i < c.size(); ++i) {
                const double t = static_cast<double>(i % beatFrames_) / kSampleRate;
                // A 5 ms dip in, then back up; it reaches exactly zero at the next beat.
                const double dip = t < 0.005 ? std::sin(kPi / 2 * t / 0.005)
                                             : std::exp(-(t - 0.005) / 0.09) * (1.0 - t / beat);
                c[i] = static_cast<float>(c[i] * (1.0 - depth * dip));
            }
        }
    }

    Audio finish(double reverbSeconds) {
        // Left and right rooms differ slightly so the tail spreads across the stereo field.
        Reverb left(reverbSeconds, 0.4, 0);
        Reverb right(reverbSeconds, 0.4, 23);
        Signal wetL = send_;
        Signal wetR = send_;
        processLoop(wetL, [&](double x) { return left.process(x); });
        processLoop(wetR, [&](double x) { return right.process(x); });
        const std::array<const Signal*, 2> wet = {&wetL, &wetR};

        Audio out = dry_;
        for (std::size_t ch = 0; ch < 2; ++ch) {
            Signal& c = out.channels[ch];
            for (std::size_t i = 0; i < c.size(); ++i) {
                c[i] += ducked_.channels[ch][i] + (*wet[ch])[i];
            }
            Biquad dc(Biquad::Kind::HighPass, 25.0);
            processLoop(c, [&](double x) { return dc.process(x); });
        }
        return out;
    }

private:
    int bpm_;
    int bars_;
    std::size_t beatFrames_ = 0;
    Audio dry_;
    Audio ducked_;
    Signal send_;
};

Signal glockenspiel(double hz, double /*gate*/) {
    return fmBell(2.0 * hz, 0.8,
                  BellTone{.ratio = 3.5, .index = 0.8, .decay = 0.3, .indexDecay = 0.05});
}

// Distinct noise for every drum hit, so repeated hats do not sound like a machine gun.
std::uint64_t hitSeed(int bar, int step, int instrument) {
    const auto u = [](int v) { return static_cast<std::uint64_t>(v); };
    return 0xD2u + 100000u * u(instrument) + 1000u * u(bar) + u(step);
}

} // namespace

Audio menuMusic() {
    // 90 bpm, eight bars of C major: I-vi-IV-V, I-vi-ii-V. Ending on G pulls straight back into
    // the first bar, so the loop never sounds like it stops. Flute-like tune, marimba arpeggio,
    // soft pad and a light shaker groove: calm, but it hums along.
    LoopMix mix(90, 8);
    const std::array<Chord, 8> chords = {{
        {48, {60, 64, 67}},
        {45, {60, 64, 69}},
        {41, {60, 65, 69}},
        {43, {59, 62, 67}},
        {48, {60, 64, 67}},
        {45, {60, 64, 69}},
        {50, {62, 65, 69}},
        {43, {59, 62, 67}},
    }};
    const std::vector<Bar> tune = {
        {{0, 76, 1.5}, {1.5, 74, 0.5}, {2, 72, 1}, {3, 67, 1}},
        {{0, 69, 1}, {1, 72, 1}, {2, 76, 2}},
        {{0, 77, 1.5}, {1.5, 76, 0.5}, {2, 74, 1}, {3, 72, 1}},
        {{0, 74, 2}, {2, 71, 1}, {3, 67, 1}},
        {{0, 76, 1.5}, {1.5, 74, 0.5}, {2, 72, 1}, {3, 79, 1}},
        {{0, 81, 1.5}, {1.5, 79, 0.5}, {2, 76, 2}},
        {{0, 77, 1}, {1, 76, 1}, {2, 74, 1}, {3, 69, 1}},
        {{0, 71, 2}, {2, 74, 1.5}},
    };
    constexpr std::array kArp = {0, 1, 2, 3, 2, 1, 2, 3}; // indexes into the chord plus octave

    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = chords[bar];
        const double top = 4.0 * bar;
        for (std::size_t i = 0; i < c.tones.size(); ++i) {
            const double pan = -0.35 + 0.35 * static_cast<double>(i);
            mix.add(warmPad(midiToHz(c.tones[i]), mix.seconds(3.8)), top,
                    {.gain = 0.09, .pan = pan, .reverb = 0.5});
        }
        const std::array<Note, 4> bass = {
            {{0, c.root, 1.4}, {2, c.root + 7, 0.9}, {3, c.root + 12, 0.4}, {3.5, c.root, 0.4}}};
        for (const Note& n : bass) {
            mix.add(roundBass(midiToHz(n.midi), mix.seconds(n.beats)), top + n.beat,
                    {.gain = 0.45, .reverb = 0.05});
        }
        for (std::size_t step = 0; step < kArp.size(); ++step) {
            const int k = kArp[step];
            const int note = (k == 3 ? c.tones[0] + 12 : c.tones[static_cast<std::size_t>(k)]) + 12;
            const double pan = step % 2 == 0 ? -0.4 : 0.4;
            mix.add(woodPluck(midiToHz(note), 0.6), top + 0.5 * static_cast<double>(step),
                    {.gain = 0.12, .pan = pan, .reverb = 0.35});
        }
        for (int beat : {0, 2}) mix.add(kickDrum(), top + beat, {.gain = 0.5});
        for (int beat : {1, 3}) {
            mix.add(snareDrum(hitSeed(bar, beat, 1), 0.15), top + beat,
                    {.gain = 0.12, .pan = 0.1, .reverb = 0.2});
        }
        for (int step = 0; step < 8; ++step) {
            const double gain = step % 2 == 1 ? 0.3 : 0.15;
            mix.add(shaker(hitSeed(bar, step, 2)), top + 0.5 * step,
                    {.gain = gain, .pan = 0.3, .reverb = 0.1});
        }
    }
    mix.play(tune, 0, softLead, 0.9, {.gain = 0.32, .pan = 0.05, .reverb = 0.35});
    // Second time round a glockenspiel doubles the tune an octave up: same loop, new colour.
    mix.play(std::span(tune).subspan(4), 4, glockenspiel, 1.0,
             {.gain = 0.07, .pan = -0.2, .reverb = 0.4});
    return mix.finish(1.8);
}

Audio gameMusic() {
    // 140 bpm, sixteen bars of A minor. Bars 1-8 ride Am-F-C-G under the hook with offbeat
    // stabs; bars 9-16 lift to F-G-Am over a pad and a sixteenth arpeggio, and hang on E major,
    // whose G# leads right back into the top. Four-on-the-floor with a pumping octave bass.
    LoopMix mix(140, 16);
    const Chord am{45, {57, 60, 64}};
    const Chord f{41, {57, 60, 65}};
    const Chord c{48, {55, 60, 64}};
    const Chord g{43, {55, 59, 62}};
    const Chord e{40, {56, 59, 64}};
    const std::array<Chord, 16> chords = {am, f, c, g, am, f, c, g, f, g, am, am, f, g, e, e};

    const Bar hookAm = {{0, 69, .5},  {.5, 72, .5},  {1, 76, .5},
                        {1.5, 81, 1}, {2.5, 79, .5}, {3, 76, 1}};
    const Bar hookF = {{0, 77, .5}, {.5, 76, .5},  {1, 72, 1},
                       {2, 69, .5}, {2.5, 72, .5}, {3, 77, 1}};
    const Bar hookC = {{0, 76, 1}, {1, 79, .5}, {1.5, 76, .5},
                       {2, 72, 1}, {3, 74, .5}, {3.5, 76, .5}};
    const Bar liftF = {{0, 81, 1.5}, {1.5, 79, .5}, {2, 77, 1}, {3, 72, 1}};
    const Bar liftG = {{0, 79, 1.5}, {1.5, 77, .5}, {2, 74, 1}, {3, 71, 1}};
    const std::vector<Bar> lead = {
        hookAm,
        hookF,
        hookC,
        {{0, 74, 1.5}, {1.5, 71, .5}, {2, 67, 2}},
        hookAm,
        hookF,
        hookC,
        {{0, 74, 1}, {1, 79, 1}, {2, 77, .5}, {2.5, 76, .5}, {3, 74, 1}},
        liftF,
        liftG,
        {{0, 72, .5}, {.5, 76, .5}, {1, 81, 1.5}, {2.5, 79, .5}, {3, 76, 1}},
        {{0, 81, 2}, {2, 76, .5}, {2.5, 79, .5}, {3, 81, 1}},
        liftF,
        liftG,
        {{0, 83, 1}, {1, 80, 1}, {2, 76, 1}, {3, 71, 1}},
        {{0, 68, 1}, {1, 71, 1}, {2, 74, 1}, {3, 76, 1}},
    };

    for (int bar = 0; bar < 16; ++bar) {
        const Chord& ch = chords[bar];
        const double top = 4.0 * bar;
        const bool lift = bar >= 8;

        for (int beat = 0; beat < 4; ++beat) mix.add(kickDrum(0.3), top + beat, {.gain = 0.55});
        for (int beat : {1, 3}) {
            mix.add(snareDrum(hitSeed(bar, beat, 1)), top + beat,
                    {.gain = 0.35, .pan = 0.05, .reverb = 0.15});
        }
        if (bar % 8 == 7) { // a short roll into each new phrase
            for (int step = 1; step < 4; ++step) {
                mix.add(snareDrum(hitSeed(bar, 10 + step, 1), 0.15), top + 3.0 + 0.25 * step,
                        {.gain = 0.12 + 0.06 * step, .pan = 0.05, .reverb = 0.15});
            }
        }
        for (int step = 0; step < 16; ++step) {
            const double gain = step % 4 == 2 ? 0.3 : 0.1;
            mix.add(hiHat(hitSeed(bar, step, 3), 0.05), top + 0.25 * step,
                    {.gain = gain, .pan = -0.25});
        }
        if (bar % 2 == 1) {
            mix.add(hiHat(hitSeed(bar, 0, 4), 0.3), top + 3.5, {.gain = 0.16, .pan = -0.25});
        }

        for (int step = 0; step < 8; ++step) { // octave-pumping eighths
            const int note = ch.root + (step % 2 == 1 ? 12 : 0);
            mix.add(pumpBass(midiToHz(note), mix.seconds(0.4)), top + 0.5 * step,
                    {.gain = 0.3, .ducked = true});
        }

        if (!lift) {
            for (int beat = 0; beat < 4; ++beat) {
                for (std::size_t i = 0; i < ch.tones.size(); ++i) {
                    const double pan = -0.3 + 0.3 * static_cast<double>(i);
                    mix.add(woodPluck(midiToHz(ch.tones[i] + 12), 0.35), top + beat + 0.5,
                            {.gain = 0.08, .pan = pan, .reverb = 0.3, .ducked = true});
                }
            }
        } else {
            for (std::size_t i = 0; i < ch.tones.size(); ++i) {
                const double pan = -0.4 + 0.4 * static_cast<double>(i);
                mix.add(warmPad(midiToHz(ch.tones[i]), mix.seconds(3.8)), top,
                        {.gain = 0.07, .pan = pan, .reverb = 0.4, .ducked = true});
            }
            for (int step = 0; step < 16; ++step) {
                const int note = ch.tones[static_cast<std::size_t>(step % 3)] + 12 * (1 + step / 8);
                const double pan = step % 2 == 0 ? -0.45 : 0.45;
                mix.add(woodPluck(midiToHz(note), 0.25), top + 0.25 * step,
                        {.gain = 0.07, .pan = pan, .reverb = 0.25});
            }
        }
    }
    mix.play(lead, 0, squareLead, 0.85, {.gain = 0.26, .reverb = 0.25});
    mix.duckOnBeats(0.35);
    return mix.finish(1.2);
}

} // namespace soundgen
