#include "clips.hpp"

#include <algorithm>
#include <array>

namespace soundgen {

namespace {

// -1 dBFS leaves the decoder room for the small overshoot lossy coding adds to transients.
constexpr double kPeakDb = -1.0;
// Motors run under everything else for the whole run, so they sit well below the effects.
constexpr double kMotorPeakDb = -6.0;
constexpr double kQuality = 0.4;
// Motors are nearly all low end, where the codec is allowed a lot of noise. Inside the loop that
// noise is inaudible, but at the seam the errors of the last and first samples meet and leave a
// step; a higher setting halves the noise for two kilobytes a file.
constexpr double kMotorQuality = 0.6;
// Silence in front of each one-shot. The codec smears a sharp attack a few milliseconds
// backwards (pre-echo); with nothing before the attack that smear would land on the very first
// sample and click. A few milliseconds of latency is far below what a tap can feel.
constexpr double kLeadIn = 0.003;

constexpr std::array kClips = {
    ClipSpec{"Musics/00_Default.ogg", menuMusic, Loop::FromTop, kPeakDb, kQuality, 20.0, 30.0},
    ClipSpec{"Musics/01_Game.ogg", gameMusic, Loop::FromTop, kPeakDb, kQuality, 20.0, 30.0},
    ClipSpec{"Sounds/00_ClickTap.ogg", clickTap, Loop::None, kPeakDb, kQuality, 0.04, 0.12},
    ClipSpec{"Sounds/01_JumpMotion.ogg", jumpMotion, Loop::None, kPeakDb, kQuality, 0.5, 0.7},
    ClipSpec{"Sounds/02_Hit.ogg", hit, Loop::None, kPeakDb, kQuality, 0.6, 0.8},
    ClipSpec{"Sounds/03_Money.ogg", money, Loop::None, kPeakDb, kQuality, 0.25, 0.35},
    ClipSpec{"Sounds/04_Pistol.ogg", pistol, Loop::None, kPeakDb, kQuality, 0.2, 0.3},
    ClipSpec{"Sounds/05_MoneySplash.ogg", moneySplash, Loop::None, kPeakDb, kQuality, 0.9, 1.1},
    ClipSpec{"Sounds/06_Point.ogg", point, Loop::None, kPeakDb, kQuality, 0.15, 0.25},
    ClipSpec{"Sounds/07_SpawnGem.ogg", spawnGem, Loop::None, kPeakDb, kQuality, 0.2, 0.3},
    ClipSpec{"Sounds/08_BulletHit.ogg", bulletHit, Loop::None, kPeakDb, kQuality, 0.25, 0.35},
    ClipSpec{"Sounds/09_MissionCompleted.ogg", missionCompleted, Loop::None, kPeakDb, kQuality, 1.1,
             1.3},
    ClipSpec{"Sounds/10_UnlockPlayer.ogg", unlockPlayer, Loop::None, kPeakDb, kQuality, 1.4, 1.6},
    ClipSpec{"Sounds/11_HandTouch.ogg", handTouch, Loop::None, kPeakDb, kQuality, 0.1, 0.2},
    ClipSpec{"Sounds/12_MotorCar.ogg", motorCar, Loop::AnyStart, kMotorPeakDb, kMotorQuality, 1.0,
             2.0},
    ClipSpec{"Sounds/13_MotorTruck.ogg", motorTruck, Loop::AnyStart, kMotorPeakDb, kMotorQuality,
             1.0, 2.0},
    ClipSpec{"Sounds/14_MotorBike.ogg", motorBike, Loop::AnyStart, kMotorPeakDb, kMotorQuality, 1.0,
             2.0},
};

// Removes DC and rumble below hearing, then lands both ends on silence.
void finishOneShot(Signal& s) {
    filter(s, Biquad::Kind::HighPass, 20.0);
    s.insert(s.begin(), toFrames(kLeadIn), 0.0f);
    const double length = static_cast<double>(s.size()) / kSampleRate;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The tail fade is long enough to be a gentle release, short enough to leave the sound.
        s[i] = static_cast<float>(s[i] * edgeFade(t, length, 0.002, std::min(0.03, 0.2 * length)));
    }
}

} // namespace

std::span<const ClipSpec> allClips() {
    return kClips;
}

const ClipSpec* findClip(std::string_view file) {
    const auto it = std::find_if(kClips.begin(), kClips.end(),
                                 [&](const ClipSpec& c) { return c.file == file; });
    return it == kClips.end() ? nullptr : &*it;
}

Audio renderClip(const ClipSpec& entry) {
    Audio audio = entry.make();
    if (entry.loop == Loop::None) {
        for (Signal& channel : audio.channels) finishOneShot(channel);
    }
    normalisePeak(audio, entry.peakDb);
    return audio;
}

} // namespace soundgen
