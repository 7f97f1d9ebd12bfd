#pragma once
// Music and sound effects through the audio sources of the manager's own object: source 0 plays
// music, every further source one sound effect at a time. Every accepted sound gets a running
// sound id by which its caller can stop it or ask about it later. Sounds tied to a moving object
// take their loudness from its distance to the track centre and keep it up to date while they
// play. Music and sounds can each be switched off; the switches live in "sound.dat".
//
// Two ways of playing a sound cannot be told apart from the others by C++ argument types (an
// index with a delay reads like an index with a loop flag, a delay with a percentage like a loop
// with a pitch), so they have names of their own: mPlaySoundDelayed and mPlaySoundPercent.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "sound/clSoundManagerDefs.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

class clSoundManager : public engine::Component {
public:
    enum class enFade { Null = 0, In = 1, Out = 2 };

    // Loudness by distance for one sound. An all-zero record is a sound that is not spatial.
    struct stSpatial {
        stSpatial() = default;
        stSpatial(bool aEnabled, std::int32_t aNodeIdx, engine::Ref<engine::SceneObject> aTransform,
                  const std::array<float, 4>& aDistance)
            : pEnabled(aEnabled), pNodeIdx(aNodeIdx), pTransform(aTransform), pDistance(aDistance) {
        }
        bool pEnabled = false;
        std::int32_t pNodeIdx = 0;                   // lane 0..3: 0 and 2 along x, 1 and 3 along z
        engine::Ref<engine::SceneObject> pTransform; // the object whose position counts
        std::array<float, 4> pDistance{};            // silent at this distance, per side
    };

    // One audio source of the manager.
    struct stAudioSource {
        std::int32_t pID = -1; // sound id of what it plays; -1 or 0 when free
        bool pPaused = false;  // paused by the manager: reserved until resumed
        stSpatial pSpatial;
        engine::Ref<engine::AudioSource> pSource;
    };

    static constexpr std::int32_t cLOAD_AUDIO_STEP_COUNT = 3;
    static inline const engine::Vec3 cAUDIO_CENTER_POSITION{20.0f, 0.0f, -4.0f};
    // The spatial refresh interval of a playing sound.
    static constexpr float cSPATIAL_REFRESH_FREQUENCY = 0.01f;

    // [SECTION] Loading and settings
    // One loading step a call; true once loading is complete (on the third call).
    bool mLoadAudio();
    // Reads "sound.dat", or writes it with the current switches when there is none.
    void mInitiate();
    bool mLoadData();
    bool mSaveData();
    void mSetCapabilities(bool aCanPlayMusic, bool aCanPlaySound, bool aSaveData);
    // Toggles the switch.
    void mSetMusicCapabilities(bool aSaveData);
    void mSetMusicCapabilities(bool aCanPlayMusic, bool aSaveData);
    void mSetSoundCapabilities(bool aSaveData);
    void mSetSoundCapabilities(bool aCanPlaySound, bool aSaveData);
    bool mGetMusicCapabilities() const { return pCapabilities.pMusic.pCanPlay; }
    bool mGetSoundCapabilities() const { return pCapabilities.pSound.pCanPlay; }
    void mSetMusicVolume(float aVolume);
    void mSetMusicVolume(std::int32_t aIdx, float aVolume);
    // Slot 0's volume, 0 when it holds no clip.
    float mGetMusicVolume() const;
    void mSetPitchMusic(float aValue);
    void mSetSoundVolume(float aVolume);
    // Only below the sound volume: every sound slot holding sound aIdx.
    void mSetSoundVolume(std::int32_t aIdx, float aVolume);

    // [SECTION] Music (slot 0)
    void mPlayMusic(std::int32_t aIdx, bool aLoop, std::int64_t aTimeSamples, float aVolume);
    void mPlayMusic(std::string_view aName, bool aLoop, std::int64_t aTimeSamples);
    void mStopMusic();
    void mStopMusic(std::string_view aName);
    void mPauseMusic(std::string_view aName, bool aPause);
    void mPauseMusic(bool aPause);
    bool mIsMusicPlaying() const;
    bool mIsMusicPlaying(std::string_view aName) const;
    // Seconds into the playing music, else 0.
    float mGetMusicPlayingTime() const;

    // [SECTION] Sound effects (slots 1 and up); each answers the sound id, or -1 when refused
    std::int32_t mPlaySound(std::int32_t aIdx, bool aLoop, float aDelay, float aVolume,
                            float aPitch, const stSpatial& aSpatial, enFade aFade,
                            float aFadeFrequency, float aFadeAmount);
    std::int32_t mPlaySound(std::int32_t aIdx);
    std::int32_t mPlaySound(std::int32_t aIdx, const stSpatial& aSpatial);
    std::int32_t mPlaySound(std::int32_t aIdx, bool aLoop);
    std::int32_t mPlaySound(std::int32_t aIdx, bool aLoop, float aPitch);
    std::int32_t mPlaySound(std::int32_t aIdx, bool aLoop, const stSpatial& aSpatial);
    void mPlaySound(std::int32_t aIdx, bool aLoop, float aPitch, const stSpatial& aSpatial,
                    std::int32_t& aSoundID);
    std::int32_t mPlaySound(std::string_view aName);
    void mPlaySound(std::int32_t aIdx, bool aLoop, std::int32_t& aSoundID);
    void mPlaySound(std::int32_t aIdx, bool aLoop, const stSpatial& aSpatial,
                    std::int32_t& aSoundID);
    // aVolume as given, not scaled by the sound volume.
    std::int32_t mPlaySound(std::int32_t aIdx, bool aLoop, float aVolume, enFade aFade,
                            float aFadeFrequency, float aFadeAmount);
    std::int32_t mPlaySoundDelayed(std::int32_t aIdx, float aDelay);
    // aVolume in percent of the sound volume.
    std::int32_t mPlaySoundPercent(std::int32_t aIdx, float aDelay, float aVolume);

    // A negative aSoundID stops the first slot holding the clip of that name; otherwise the slot
    // playing that sound id, whatever its clip.
    void mStopSound(std::string_view aName, std::int32_t aSoundID);
    void mStopSound(std::int32_t aIdx);
    void mStopSound(std::int32_t aIdx, std::int32_t aSoundID);
    void mStopSound();
    bool mIsSoundPlaying(std::int32_t aIdx) const;
    bool mIsSoundPlaying(std::int32_t aIdx, std::int32_t aSoundID) const;
    // Seconds; 0 unless some sound slot holds the clip.
    float mGetSoundLength(std::int32_t aIdx) const;
    std::int32_t mGetMusicIndexByName(std::string_view aName) const;
    std::int32_t mGetSoundIndexByName(std::string_view aName) const;
    // 0 .. the sound volume.
    float mGetSoundVolumeByDistance(const engine::Vec3& aPosition, std::int32_t aNodeIdx,
                                    const std::array<float, 4>& aDistance) const;
    // aIdx 0 is the music; any other index every slot playing that sound.
    void mSetFadeIn(std::int32_t aIdx, float aFrequency, float aAmount);
    void mSetFadeOut(std::int32_t aIdx, float aFrequency, float aAmount);

    // [SECTION] Pause and reset
    void mPause(bool aPause);
    void mPauseSound(bool aPause);
    void mReset(bool aMusic, bool aSound);
    void UMSG_PAUSE_SOUND();
    void UMSG_RESUME_SOUND();

    // [SECTION] Read-only views (state summary, tests)
    const std::vector<stAudioSource>& mGetAudio() const { return pAudio; }
    const std::vector<engine::AudioClip*>& mGetMusicList() const { return pMusicList; }
    const std::vector<engine::AudioClip*>& mGetSoundList() const { return pSoundList; }
    std::int32_t mGetSoundID() const { return pSoundID; }
    std::int32_t mGetLoadStep() const { return pLoadStep; }
    bool mIsPaused() const { return pPaused; }
    const std::string& mGetFilePath() const { return pFilePath; }

    // [SECTION] Hooks
    void onCreate() override;
    void onMessage(std::string_view aMessage, std::string_view aArgument) override;
    void onDestroy() override;

private:
    enum class enRoutine { Volume2D, FadeIn, FadeOut };
    // The arguments of one waiting routine. Kept in a pool so that a scheduled call carries only
    // an index and the steady refresh of looping motors allocates nothing.
    struct stRoutine {
        enRoutine pKind = enRoutine::Volume2D;
        std::int32_t pIdx = 0;                    // slot
        std::int32_t pSoundID = 0;                // Volume2D: the sound it follows
        bool pLoop = false;                       // Volume2D: refresh again after this one
        float pFrequency = 0;                     // seconds between steps
        float pAmount = 0;                        // fades: volume change per step
        const engine::AudioClip* pClip = nullptr; // fades: the clip the fade began on
    };

    // Routines across frames, on the manager's clock in scaled time.
    void mVolume2D(std::int32_t aIdx, std::int32_t aSoundID, bool aLoop, float aFrequency);
    void mFadeIn(std::int32_t aIdx, float aFrequency, float aAmount);
    void mSetFade(std::int32_t aIdx, float aFrequency, float aAmount,
                  void (clSoundManager::*aFade)(std::int32_t, float, float));
    void mFadeOut(std::int32_t aIdx, float aFrequency, float aAmount);
    void mSchedule(const stRoutine& aRoutine);
    void mRunRoutine(std::int32_t aRecord);

    engine::AudioSource* mSourceOf(std::size_t aSlot) const;
    engine::AudioClip* mClipOf(std::size_t aSlot) const;
    // The clip name of sound aIdx; empty for an index out of range.
    std::string_view mSoundName(std::int32_t aIdx) const;
    static void mResume(engine::AudioSource& aSource);
    void mAddStateSection();

    std::int32_t pSoundID = 0; // last sound id handed out
    std::string pFilePath;     // save folder + "sound.dat"
    clSoundManagerDefs::stCapabilities pCapabilities{true, 1.0f};
    std::vector<stAudioSource> pAudio;          // slot 0 music, then sound slots
    std::vector<engine::AudioClip*> pMusicList; // "Musics", in file-name order
    std::vector<engine::AudioClip*> pSoundList; // "Sounds", in the order of cSOUND_*
    std::int32_t pLoadStep = 0;                 // next step of mLoadAudio
    bool pPaused = false;                       // the whole manager is paused
    std::vector<stRoutine> pRoutines;           // pool of waiting routines' arguments
    std::vector<std::int32_t> pFreeRoutines;    // unused records of pRoutines
};
