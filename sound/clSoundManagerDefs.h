#pragma once
// What the sound manager shares with its callers: the settings file and the two switches.
#include <cstdint>

class clSoundManagerDefs {
public:
    // The switches' file in the save folder: one byte for music, one for sound effects.
    static constexpr const char* cSOUND_DATA_FILENAME = "sound.dat";

    // One kind of playback (music or sound effects).
    struct stDataInfo {
        stDataInfo(bool aCanPlay, float aVolume) : pCanPlay(aCanPlay), pVolume(aVolume) {}
        bool pCanPlay; // playback allowed
        float pVolume; // 0..1
    };

    struct stCapabilities {
        stCapabilities(bool aCanPlay, float aVolume)
            : pMusic(aCanPlay, aVolume), pSound(aCanPlay, aVolume) {}
        stDataInfo pMusic;
        stDataInfo pSound;
    };
};
