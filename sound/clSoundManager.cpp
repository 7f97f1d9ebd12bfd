/*
 * Plays music and sound effects through the AudioSource components of one object: slot 0 of pAudio
 * carries the music, the slots from 1 up the effects. onCreate collects the slots; mLoadAudio must
 * then be called until it returns true, since it fills the clip lists that indices refer to and
 * reads the saved switches. mPlaySound takes a free slot and returns an id for that one play.
 * Fades and distance updates are routines, small records that reschedule themselves while their
 * slot still holds what they began on. A manager-wide pause flag also holds whatever starts during
 * the pause.
 */
#include "sound/clSoundManager.h"

// [SECTION] Object start and hooks
// [SECTION] Loading and settings
// [SECTION] Music
// [SECTION] Sound effects
// [SECTION] Loudness by distance and fades
// [SECTION] Routines across frames
// [SECTION] Pause and reset
// [SECTION] State summary

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/clAuxFunctions.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/templates/Assets.h"
#include "engine/templates/AudioClip.h"

namespace {

// Messages from the phone side, by name.
struct stMessageHandler {
    std::string_view pName;
    // A pointer to a member without arguments, which is why a message's argument cannot reach its
    // handler.
    void (clSoundManager::*pHandler)();
};
// clang-format off
constexpr stMessageHandler cMessageHandlers[] = {
    {"UMSG_PAUSE_SOUND",  &clSoundManager::UMSG_PAUSE_SOUND},
    {"UMSG_RESUME_SOUND", &clSoundManager::UMSG_RESUME_SOUND},
};
// clang-format on

constexpr const char* cSUMMARY_SECTION = "clSoundManager";
// The manager whose section is in the state summary (a newer manager takes it over).
const clSoundManager* gSummaryOwner = nullptr;

// A null clip matches no name, so callers can pass the clip of an empty slot unchecked.
bool hasName(const engine::AudioClip* aClip, std::string_view aName) {
    return aClip && aClip->name == aName;
}

} // namespace

// [SECTION] Object start and hooks

void clSoundManager::onCreate() {
    std::vector<engine::AudioSource*> sources;
    // The order of this list fixes the slot numbers: the first source becomes the music slot and
    // the others serve the effects.
    object().getComponents(sources);
    pAudio.clear();
    pAudio.reserve(sources.size());
    for (engine::AudioSource* source : sources) {
        stAudioSource slot;
        // No play has this id, since -1 is also what mPlaySound returns when nothing was started.
        slot.pID = -1;
        slot.pSource = engine::Ref<engine::AudioSource>(source);
        pAudio.push_back(slot);
    }
    // Set here because mInitiate, the last loading step, looks for the file under this path.
    pFilePath =
        clAuxFunctions::mGetApplicationSavePath() + clSoundManagerDefs::cSOUND_DATA_FILENAME;
    // These starting values stand until mLoadData or a setter changes them. The file holds the two
    // switches only, so volumes are not restored from it.
    pCapabilities = clSoundManagerDefs::stCapabilities(true, 1.0f);
    // Enough for a fade and a refresh on every slot at once before the pool has to grow.
    pRoutines.reserve(2 * pAudio.size() + 8);
    // Free entries are indices of pool records, so this list needs no more room than the pool.
    // With 10 sources both start with room for 28.
    pFreeRoutines.reserve(pRoutines.capacity());
    mAddStateSection();
}

void clSoundManager::onMessage(std::string_view aMessage, std::string_view aArgument) {
    (void)aArgument;
    // A message that is not in the table is ignored, so the object can receive messages meant for
    // other components.
    for (const stMessageHandler& entry : cMessageHandlers)
        if (entry.pName == aMessage) {
            (this->*entry.pHandler)();
            return;
        }
}

void clSoundManager::onDestroy() {
    // The summary section calls back into its manager, so it has to go before the manager does.
    // The owner check keeps an old manager from removing the section of a newer one that has taken
    // over.
    if (gSummaryOwner == this) {
        engine::StateSummary::instance().remove(cSUMMARY_SECTION);
        gSummaryOwner = nullptr;
    }
}

// Gives null for a slot beyond the list as well as for a reference that no longer yields a source,
// so one null test at the caller covers both.
engine::AudioSource* clSoundManager::mSourceOf(std::size_t aSlot) const {
    return aSlot < pAudio.size() ? pAudio[aSlot].pSource.get() : nullptr;
}

engine::AudioClip* clSoundManager::mClipOf(std::size_t aSlot) const {
    engine::AudioSource* source = mSourceOf(aSlot);
    return source ? source->clip() : nullptr;
}

std::string_view clSoundManager::mSoundName(std::int32_t aIdx) const {
    // Callers read the empty name as "no such sound". The view points into the clip's own name and
    // must not outlive the clip.
    if (aIdx < 0 || static_cast<std::size_t>(aIdx) >= pSoundList.size()) return {};
    return pSoundList[static_cast<std::size_t>(aIdx)]->name;
}

void clSoundManager::mResume(engine::AudioSource& aSource) {
    // unPause keeps what was left of a delayed start; a source that is no longer paused starts
    // over.
    if (aSource.state() == engine::AudioSource::State::Paused)
        aSource.unPause();
    else
        aSource.play();
}

// [SECTION] Loading and settings

bool clSoundManager::mLoadAudio() {
    // One step runs per call, so the caller can spread the loading over frames: music clips, sound
    // clips, then the switches. After the third step pLoadStep is 3, and further calls return true
    // without loading again.
    switch (pLoadStep) {
    case 0:
        pMusicList.clear();
        scene().assets().clipsInFolder("Musics", pMusicList);
        break;
    case 1:
        pSoundList.clear();
        scene().assets().clipsInFolder("Sounds", pSoundList);
        break;
    case 2:
        mInitiate();
        break;
    default:
        return true;
    }
    ++pLoadStep;
    return pLoadStep >= cLOAD_AUDIO_STEP_COUNT;
}

void clSoundManager::mInitiate() {
    // On the first run there is no file yet, so one is written with the starting switches.
    if (engine::Platform::fileExists(pFilePath))
        mLoadData();
    else
        mSaveData();
}

bool clSoundManager::mLoadData() {
    // Whatever goes wrong with the file, the game goes on with the switches it has.
    try {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!engine::Platform::readFile(pFilePath, bytes, error)) {
            engine::log("clSoundManager::mLoadData -> Exception: " + error);
            return false;
        }
        // One switch a byte, in order, so a short file still sets the ones it holds.
        if (!bytes.empty()) pCapabilities.pMusic.pCanPlay = bytes[0] != 0;
        // Any byte other than 0 means on. The bytes 1, 0 give music on and sound off.
        if (bytes.size() > 1) pCapabilities.pSound.pCanPlay = bytes[1] != 0;
        // A file of one byte has already set the music switch here; the sound switch keeps its
        // value and the call still reports failure. Bytes after the second are ignored.
        if (bytes.size() < 2) {
            engine::log("clSoundManager::mLoadData -> Exception: unexpected end of file after " +
                        std::to_string(bytes.size()) + " of 2 bytes in " + pFilePath);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        engine::log(std::string("clSoundManager::mLoadData -> Exception: ") + e.what());
        return false;
    }
}

bool clSoundManager::mSaveData() {
    try {
        // Music first, then sound: mLoadData reads the bytes by position, so the order here and
        // there must change together.
        const std::vector<std::uint8_t> bytes{
            static_cast<std::uint8_t>(pCapabilities.pMusic.pCanPlay ? 1 : 0),
            static_cast<std::uint8_t>(pCapabilities.pSound.pCanPlay ? 1 : 0)};
        std::string error;
        if (!engine::Platform::writeFile(pFilePath, bytes, error)) {
            engine::logError("clSoundManager::mSaveData -> Exception: " + error);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        engine::logError(std::string("clSoundManager::mSaveData -> Exception: ") + e.what());
        return false;
    }
}

void clSoundManager::mSetCapabilities(bool aCanPlayMusic, bool aCanPlaySound, bool aSaveData) {
    // The switches are tested when a clip is started. Turning one off leaves what already plays
    // running until mStopMusic, mStopSound or mReset ends it.
    pCapabilities.pMusic.pCanPlay = aCanPlayMusic;
    pCapabilities.pSound.pCanPlay = aCanPlaySound;
    if (aSaveData) mSaveData();
}

// With one argument this flips the switch, and the argument says whether to save. The overload
// with two arguments sets the switch to a given value.
void clSoundManager::mSetMusicCapabilities(bool aSaveData) {
    mSetMusicCapabilities(!pCapabilities.pMusic.pCanPlay, aSaveData);
}

void clSoundManager::mSetMusicCapabilities(bool aCanPlayMusic, bool aSaveData) {
    pCapabilities.pMusic.pCanPlay = aCanPlayMusic;
    if (aSaveData) mSaveData();
}

// Flips the sound switch; as with the music, the single argument is about saving and not the new
// state.
void clSoundManager::mSetSoundCapabilities(bool aSaveData) {
    mSetSoundCapabilities(!pCapabilities.pSound.pCanPlay, aSaveData);
}

void clSoundManager::mSetSoundCapabilities(bool aCanPlaySound, bool aSaveData) {
    pCapabilities.pSound.pCanPlay = aCanPlaySound;
    if (aSaveData) mSaveData();
}

void clSoundManager::mSetMusicVolume(float aVolume) {
    // Stored as well as applied, because playing music by name takes its volume from here.
    pCapabilities.pMusic.pVolume = aVolume;
    if (engine::AudioSource* source = mSourceOf(0)) source->setVolume(aVolume);
}

// aIdx is a slot number here, not an index into the music list, and the stored music volume stays
// as it was.
void clSoundManager::mSetMusicVolume(std::int32_t aIdx, float aVolume) {
    if (aIdx < 0) return;
    if (engine::AudioSource* source = mSourceOf(static_cast<std::size_t>(aIdx)))
        source->setVolume(aVolume);
}

float clSoundManager::mGetMusicVolume() const {
    // Reads the source itself, so a fade in progress shows in the result; without a clip the
    // answer is 0.
    engine::AudioSource* source = mSourceOf(0);
    return source && source->clip() ? source->volume() : 0.0f;
}

void clSoundManager::mSetPitchMusic(float aValue) {
    engine::AudioSource* source = mSourceOf(0);
    // The pitch is not stored: a call while no music plays has no lasting effect.
    if (source && source->clip() && source->isPlaying()) source->setPitch(aValue);
}

void clSoundManager::mSetSoundVolume(float aVolume) {
    pCapabilities.pSound.pVolume = aVolume;
    // Starts at 1 to leave the music alone. It also overwrites volumes worked out from distance; a
    // looping spatial sound gets its own back at its next refresh.
    for (std::size_t i = 1; i < pAudio.size(); ++i)
        if (engine::AudioSource* source = mSourceOf(i)) source->setVolume(aVolume);
}

void clSoundManager::mSetSoundVolume(std::int32_t aIdx, float aVolume) {
    const std::string_view name = mSoundName(aIdx);
    // The general sound volume is the ceiling for a single sound. With pVolume at 0.5 a request
    // for 0.8 is ignored, not lowered, while 0.3 is applied to every slot holding the sound.
    if (name.empty() || aVolume > pCapabilities.pSound.pVolume) return;
    for (std::size_t i = 1; i < pAudio.size(); ++i)
        if (engine::AudioSource* source = mSourceOf(i); source && hasName(source->clip(), name))
            source->setVolume(aVolume);
}

// [SECTION] Music

void clSoundManager::mPlayMusic(std::int32_t aIdx, bool aLoop, std::int64_t aTimeSamples,
                                float aVolume) {
    // Also catches the -1 that mGetMusicIndexByName returns for an unknown name.
    if (aIdx < 0 || static_cast<std::size_t>(aIdx) >= pMusicList.size()) return;
    if (!pCapabilities.pMusic.pCanPlay) return;
    engine::AudioSource* source = mSourceOf(0);
    if (!source) return;
    if (source->clip() && source->isPlaying()) {
        source->stop();
        source->setClip(nullptr);
    }
    // The slot may still be marked as held from the piece before. Left set, the mark would make a
    // later resume act on music that was never paused.
    pAudio[0].pPaused = false;
    source->setClip(pMusicList[static_cast<std::size_t>(aIdx)]);
    source->loop = aLoop;
    source->setVolume(aVolume);
    source->stop(); // a clip that stayed in place still starts at the requested position
    // Comes after setClip, since the position counts samples of the new clip.
    source->setTimeSamples(aTimeSamples);
    source->play();
    // Music started during a pause is played and then held at once. mPauseMusic marks only a
    // source that is playing, so play has to come first; the mark is what lets mPause(false) start
    // it later.
    if (pPaused) mPauseMusic(true);
}

void clSoundManager::mPlayMusic(std::string_view aName, bool aLoop, std::int64_t aTimeSamples) {
    // An unknown name becomes -1, which the indexed version turns away without touching the
    // current music.
    mPlayMusic(mGetMusicIndexByName(aName), aLoop, aTimeSamples, pCapabilities.pMusic.pVolume);
}

void clSoundManager::mStopMusic() {
    engine::AudioSource* source = mSourceOf(0);
    if (!source || !source->clip()) return;
    source->stop();
    // The empty clip is what the other music methods test for "no music", so a later pause or
    // resume finds nothing to act on.
    source->setClip(nullptr);
}

void clSoundManager::mStopMusic(std::string_view aName) {
    if (hasName(mClipOf(0), aName)) mStopMusic();
}

void clSoundManager::mPauseMusic(std::string_view aName, bool aPause) {
    if (hasName(mClipOf(0), aName)) mPauseMusic(aPause);
}

void clSoundManager::mPauseMusic(bool aPause) {
    engine::AudioSource* source = mSourceOf(0);
    if (!source || !source->clip()) return;
    stAudioSource& slot = pAudio[0];
    if (aPause) {
        // Only music that is playing gets the mark, so a resume does not start a piece that had
        // stopped by itself before the pause.
        if (source->isPlaying()) {
            slot.pPaused = true;
            source->pause();
        }
    } else if (slot.pPaused) {
        slot.pPaused = false;
        mResume(*source);
    }
}

bool clSoundManager::mIsMusicPlaying() const {
    engine::AudioSource* source = mSourceOf(0);
    return source && source->clip() && source->isPlaying();
}

bool clSoundManager::mIsMusicPlaying(std::string_view aName) const {
    return hasName(mClipOf(0), aName) && mIsMusicPlaying();
}

float clSoundManager::mGetMusicPlayingTime() const {
    // mIsMusicPlaying has already made sure that slot 0 has a source, so the pointer can be used
    // without another test.
    return mIsMusicPlaying() ? static_cast<float>(mSourceOf(0)->time()) : 0.0f;
}

// [SECTION] Sound effects

std::int32_t clSoundManager::mPlaySound(std::int32_t aIdx, bool aLoop, float aDelay, float aVolume,
                                        float aPitch, const stSpatial& aSpatial, enFade aFade,
                                        float aFadeFrequency, float aFadeAmount) {
    if (aIdx < 0 || static_cast<std::size_t>(aIdx) >= pSoundList.size()) return -1;
    if (!pCapabilities.pSound.pCanPlay) return -1;

    // 0 can mean "none found" because slot 0 belongs to the music and the search starts at 1.
    std::size_t slotIdx = 0;
    for (std::size_t i = 1; i < pAudio.size(); ++i) {
        engine::AudioSource* source = mSourceOf(i);
        // A paused source does not count as playing, so without the pPaused test a new sound would
        // take the slot of one waiting to resume.
        if (source && !source->isPlaying() && !pAudio[i].pPaused) {
            slotIdx = i;
            break;
        }
    }
    if (slotIdx == 0) {
        engine::log("SoundManager: Need More AudioSource!!!");
        return -1;
    }

    stAudioSource& slot = pAudio[slotIdx];
    engine::AudioSource& source = *slot.pSource;
    // Every play gets a new id, even of the same clip in the same slot. A distance routine left
    // from an earlier play sees the difference and ends.
    ++pSoundID;
    slot.pID = pSoundID;
    // During a manager-wide pause the slot is reserved from the start, so other sounds leave it
    // alone and mPause(false) finds it.
    slot.pPaused = pPaused;
    slot.pSpatial = aSpatial;

    source.setClip(pSoundList[static_cast<std::size_t>(aIdx)]);
    source.loop = aLoop;
    source.setVolume(aVolume);
    source.setPitch(aPitch);

    const auto idx = static_cast<std::int32_t>(slotIdx);
    // For a spatial sound the volume by distance replaces aVolume entirely. It is set before the
    // start, so the first moment is already at the right loudness.
    if (aSpatial.pEnabled && aSpatial.pTransform) {
        source.setVolume(mGetSoundVolumeByDistance(aSpatial.pTransform->transform().position(),
                                                   aSpatial.pNodeIdx, aSpatial.pDistance));
        // The refresh repeats only for a looping sound; a sound that plays once is adjusted a
        // single time after the interval.
        mVolume2D(idx, slot.pID, aLoop, cSPATIAL_REFRESH_FREQUENCY);
    }

    // The fade arguments count only for an immediate start; a delayed sound keeps the volume set
    // above.
    if (aDelay > 0) {
        source.playDelayed(aDelay);
    } else {
        source.play();
        if (aFade == enFade::Out)
            mFadeOut(idx, aFadeFrequency, aFadeAmount);
        else if (aFade == enFade::In)
            mFadeIn(idx, aFadeFrequency, aFadeAmount);
    }

    // Paused after the start and not left unstarted, so that mResume finds a paused source and
    // continues it with the rest of its delay.
    if (pPaused) source.pause();
    return slot.pID;
}

// The short forms fill in the stored sound volume, pitch 1, no delay and no fade, then go through
// the full version with its checks.
std::int32_t clSoundManager::mPlaySound(std::int32_t aIdx) {
    return mPlaySound(aIdx, false, 0, pCapabilities.pSound.pVolume, 1, stSpatial(), enFade::Null, 0,
                      0);
}

std::int32_t clSoundManager::mPlaySound(std::int32_t aIdx, const stSpatial& aSpatial) {
    return mPlaySound(aIdx, false, 0, pCapabilities.pSound.pVolume, 1, aSpatial, enFade::Null, 0,
                      0);
}

std::int32_t clSoundManager::mPlaySound(std::int32_t aIdx, bool aLoop) {
    return mPlaySound(aIdx, aLoop, 0, pCapabilities.pSound.pVolume, 1, stSpatial(), enFade::Null, 0,
                      0);
}

// The third argument is the pitch, not the volume: mPlaySound(3, true, 0.5f) plays sound 3 at
// pitch 0.5 and at the stored volume.
std::int32_t clSoundManager::mPlaySound(std::int32_t aIdx, bool aLoop, float aPitch) {
    return mPlaySound(aIdx, aLoop, 0, pCapabilities.pSound.pVolume, aPitch, stSpatial(),
                      enFade::Null, 0, 0);
}

std::int32_t clSoundManager::mPlaySound(std::int32_t aIdx, bool aLoop, const stSpatial& aSpatial) {
    return mPlaySound(aIdx, aLoop, 0, pCapabilities.pSound.pVolume, 1, aSpatial, enFade::Null, 0,
                      0);
}

void clSoundManager::mPlaySound(std::int32_t aIdx, bool aLoop, float aPitch,
                                const stSpatial& aSpatial, std::int32_t& aSoundID) {
    // aSoundID becomes -1 when nothing was started, so an id kept from an earlier play is lost
    // either way.
    aSoundID = mPlaySound(aIdx, aLoop, 0, pCapabilities.pSound.pVolume, aPitch, aSpatial,
                          enFade::Null, 0, 0);
}

std::int32_t clSoundManager::mPlaySound(std::string_view aName) {
    return mPlaySound(mGetSoundIndexByName(aName));
}

void clSoundManager::mPlaySound(std::int32_t aIdx, bool aLoop, std::int32_t& aSoundID) {
    aSoundID = mPlaySound(aIdx, aLoop);
}

void clSoundManager::mPlaySound(std::int32_t aIdx, bool aLoop, const stSpatial& aSpatial,
                                std::int32_t& aSoundID) {
    aSoundID = mPlaySound(aIdx, aLoop, aSpatial);
}

// aVolume is used as it is here, without being scaled by the stored sound volume.
std::int32_t clSoundManager::mPlaySound(std::int32_t aIdx, bool aLoop, float aVolume, enFade aFade,
                                        float aFadeFrequency, float aFadeAmount) {
    return mPlaySound(aIdx, aLoop, 0, aVolume, 1, stSpatial(), aFade, aFadeFrequency, aFadeAmount);
}

std::int32_t clSoundManager::mPlaySoundDelayed(std::int32_t aIdx, float aDelay) {
    return mPlaySound(aIdx, false, aDelay, pCapabilities.pSound.pVolume, 1, stSpatial(),
                      enFade::Null, 0, 0);
}

std::int32_t clSoundManager::mPlaySoundPercent(std::int32_t aIdx, float aDelay, float aVolume) {
    // aVolume is a percentage of the stored sound volume. With pVolume at 0.8, 50 gives 0.4 and
    // 150 counts as 100 and gives 0.8; zero or less still plays, but silently.
    const float volume =
        aVolume <= 0 ? 0.0f : std::min(aVolume, 100.0f) * pCapabilities.pSound.pVolume / 100.0f;
    return mPlaySound(aIdx, false, aDelay, volume, 1, stSpatial(), enFade::Null, 0, 0);
}

void clSoundManager::mStopSound(std::string_view aName, std::int32_t aSoundID) {
    for (std::size_t i = 1; i < pAudio.size(); ++i) {
        engine::AudioSource* source = mSourceOf(i);
        if (!source || !source->clip()) continue;
        // A sound id of 0 or more decides alone and the name is not looked at; a negative id means
        // a search by name.
        const bool found =
            aSoundID < 0 ? hasName(source->clip(), aName) : pAudio[i].pID == aSoundID;
        if (!found) continue;
        stAudioSource& slot = pAudio[i];
        // Clearing the id, the hold and the spatial data frees the slot and makes a pending
        // distance routine end at its next run.
        slot.pID = -1;
        slot.pPaused = false;
        slot.pSpatial = stSpatial();
        source->stop();
        source->setClip(nullptr);
        // One call ends one play. When the same sound runs in two slots, a stop by name ends the
        // one in the lower slot.
        return;
    }
}

void clSoundManager::mStopSound(std::int32_t aIdx) {
    if (aIdx >= 0) mStopSound(mSoundName(aIdx), -1);
}

void clSoundManager::mStopSound(std::int32_t aIdx, std::int32_t aSoundID) {
    // An index out of range names no clip; only a stop by sound id can still find its slot.
    mStopSound(mSoundName(aIdx), aSoundID);
}

void clSoundManager::mStopSound() {
    // Leaves slot 0 out, so the music plays on.
    for (std::size_t i = 1; i < pAudio.size(); ++i) {
        engine::AudioSource* source = mSourceOf(i);
        if (!source || !source->clip()) continue;
        source->stop();
        pAudio[i].pID = 0;
        pAudio[i].pSpatial = stSpatial();
        pAudio[i].pPaused = false;
        source->setClip(nullptr);
    }
}

bool clSoundManager::mIsSoundPlaying(std::int32_t aIdx) const {
    const std::string_view name = mSoundName(aIdx);
    if (name.empty()) return false;
    for (std::size_t i = 1; i < pAudio.size(); ++i)
        if (engine::AudioSource* source = mSourceOf(i); source && hasName(source->clip(), name))
            return source->isPlaying();
    return false;
}

bool clSoundManager::mIsSoundPlaying(std::int32_t aIdx, std::int32_t aSoundID) const {
    // Clip and id must both match, so an id whose slot has since been given to a newer play
    // answers false.
    const std::string_view name = mSoundName(aIdx);
    if (name.empty()) return false;
    for (std::size_t i = 1; i < pAudio.size(); ++i)
        if (engine::AudioSource* source = mSourceOf(i);
            source && hasName(source->clip(), name) && pAudio[i].pID == aSoundID)
            return source->isPlaying();
    return false;
}

float clSoundManager::mGetSoundLength(std::int32_t aIdx) const {
    const std::string_view name = mSoundName(aIdx);
    if (name.empty() || !pCapabilities.pSound.pCanPlay) return 0;
    // The length is read from a slot that holds the clip, so a sound that no slot holds gives 0,
    // as does a switched-off sound.
    for (std::size_t i = 1; i < pAudio.size(); ++i)
        if (engine::AudioClip* clip = mClipOf(i); hasName(clip, name))
            return static_cast<float>(clip->length());
    return 0;
}

std::int32_t clSoundManager::mGetMusicIndexByName(std::string_view aName) const {
    // The whole name must match, with the same upper and lower case; of clips with equal names the
    // first in the list wins.
    for (std::size_t i = 0; i < pMusicList.size(); ++i)
        if (hasName(pMusicList[i], aName)) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t clSoundManager::mGetSoundIndexByName(std::string_view aName) const {
    for (std::size_t i = 0; i < pSoundList.size(); ++i)
        if (hasName(pSoundList[i], aName)) return static_cast<std::int32_t>(i);
    return -1;
}

// [SECTION] Loudness by distance and fades

float clSoundManager::mGetSoundVolumeByDistance(const engine::Vec3& aPosition,
                                                std::int32_t aNodeIdx,
                                                const std::array<float, 4>& aDistance) const {
    const engine::Vec3& c = cAUDIO_CENTER_POSITION;
    // Percentage of full loudness: 100 at the centre, 0 at the side's distance. A side without a
    // distance is silent rather than a division by zero.
    auto percent = [](float aOffset, float aSide) {
        // An offset of 3 with a side distance of 12 gives 100 - 100 * 3 / 12 = 75. Past the side's
        // distance the result is negative and is treated as silence below.
        return aSide > 0 ? 100.0f - 100.0f * aOffset / aSide : 0.0f;
    };
    float a = 0;
    // The node picks the axis that counts: x for 0 and 2, z for 1 and 3. Movement along the other
    // axis changes nothing, and any other node is silent.
    switch (aNodeIdx) {
    case 0:
    case 2:
        // Each side of the centre has its own reach: entry 0 of aDistance from the centre towards
        // greater x, entry 2 towards smaller x.
        a = percent(std::abs(aPosition.x - c.x), aPosition.x >= c.x ? aDistance[0] : aDistance[2]);
        break;
    case 1:
    case 3:
        // Along z the sides run the other way: entry 1 serves the centre and smaller z, entry 3
        // greater z.
        a = percent(std::abs(aPosition.z - c.z), aPosition.z <= c.z ? aDistance[1] : aDistance[3]);
        break;
    default:
        break;
    }
    // Written as a negated comparison so that a value that is not a number also ends as silence.
    if (!(a > 0)) return 0;
    // Turns the percentage into a share of the stored volume: 75 percent with pVolume at 0.8 gives
    // 0.6.
    return std::min(a, 100.0f) * pCapabilities.pSound.pVolume / 100.0f;
}

void clSoundManager::mSetFadeIn(std::int32_t aIdx, float aFrequency, float aAmount) {
    mSetFade(aIdx, aFrequency, aAmount, &clSoundManager::mFadeIn);
}

void clSoundManager::mSetFadeOut(std::int32_t aIdx, float aFrequency, float aAmount) {
    mSetFade(aIdx, aFrequency, aAmount, &clSoundManager::mFadeOut);
}

// Index 0 fades the music when it plays; any other index every playing slot of that sound.
void clSoundManager::mSetFade(std::int32_t aIdx, float aFrequency, float aAmount,
                              void (clSoundManager::*aFade)(std::int32_t, float, float)) {
    if (aIdx == 0) {
        if (mIsMusicPlaying()) (this->*aFade)(0, aFrequency, aAmount);
        return;
    }
    const std::string_view name = mSoundName(aIdx);
    if (name.empty()) return;
    // Covers all slots, since the same sound can run in several at once; each gets a routine of
    // its own.
    for (std::size_t i = 1; i < pAudio.size(); ++i)
        if (engine::AudioSource* source = mSourceOf(i);
            source && hasName(source->clip(), name) && source->isPlaying())
            (this->*aFade)(static_cast<std::int32_t>(i), aFrequency, aAmount);
}

// [SECTION] Routines across frames

void clSoundManager::mVolume2D(std::int32_t aIdx, std::int32_t aSoundID, bool aLoop,
                               float aFrequency) {
    stRoutine r;
    r.pKind = enRoutine::Volume2D;
    r.pIdx = aIdx;
    // The id ties the refresh to one play and not to the clip, so the same sound played again in
    // this slot does not inherit it.
    r.pSoundID = aSoundID;
    r.pLoop = aLoop;
    r.pFrequency = aFrequency;
    mSchedule(r);
}

void clSoundManager::mFadeIn(std::int32_t aIdx, float aFrequency, float aAmount) {
    stRoutine r;
    r.pKind = enRoutine::FadeIn;
    r.pIdx = aIdx;
    // Despite its name this is the wait between two steps. The first step also comes after one
    // wait and starts from the volume the source has then.
    r.pFrequency = aFrequency;
    r.pAmount = aAmount;
    // Remembered so that mRunRoutine can tell whether the slot still holds the clip that the fade
    // began on.
    r.pClip = mClipOf(static_cast<std::size_t>(aIdx));
    mSchedule(r);
}

void clSoundManager::mFadeOut(std::int32_t aIdx, float aFrequency, float aAmount) {
    stRoutine r;
    r.pKind = enRoutine::FadeOut;
    r.pIdx = aIdx;
    r.pFrequency = aFrequency;
    r.pAmount = aAmount;
    r.pClip = mClipOf(static_cast<std::size_t>(aIdx));
    mSchedule(r);
}

void clSoundManager::mSchedule(const stRoutine& aRoutine) {
    std::int32_t record;
    if (!pFreeRoutines.empty()) {
        // Reusing finished records keeps the pool from growing with each step of a fade.
        record = pFreeRoutines.back();
        pFreeRoutines.pop_back();
        pRoutines[static_cast<std::size_t>(record)] = aRoutine;
    } else {
        // Records are known by index because push_back may move the whole pool, which would break
        // pointers into it.
        record = static_cast<std::int32_t>(pRoutines.size());
        pRoutines.push_back(aRoutine);
    }
    // The call carries the record's index only, small enough to be kept without an allocation.
    // A call dropped while the manager's object is inactive leaves its record unused; the
    // manager's object stays active for the whole game.
    scene().schedule(*this, aRoutine.pFrequency, engine::TimeKind::Scaled,
                     [this, record] { mRunRoutine(record); });
}

void clSoundManager::mRunRoutine(std::int32_t aRecord) {
    // Has to be a copy: the record is released on the next line, and scheduling the next step may
    // overwrite it at once.
    const stRoutine r = pRoutines[static_cast<std::size_t>(aRecord)];
    // Released before the work, so every early return below gives it back too. A routine that goes
    // on takes this same record again, as the free list hands out the last entry first.
    pFreeRoutines.push_back(aRecord);

    const auto slotIdx = static_cast<std::size_t>(r.pIdx);
    engine::AudioSource* source = mSourceOf(slotIdx);
    if (!source) return;
    stAudioSource& slot = pAudio[slotIdx];

    switch (r.pKind) {
    case enRoutine::Volume2D: {
        // A slot held by the manager's pause still follows its object, so that it sounds right
        // when it resumes.
        const bool sounding = source->isPlaying() || slot.pPaused;
        // Ends the routine without rescheduling once the slot is stopped, given to another play or
        // no longer tied to an object.
        if (slot.pID != r.pSoundID || !source->clip() || !sounding || !slot.pSpatial.pEnabled ||
            !slot.pSpatial.pTransform)
            return;
        source->setVolume(
            mGetSoundVolumeByDistance(slot.pSpatial.pTransform->transform().position(),
                                      slot.pSpatial.pNodeIdx, slot.pSpatial.pDistance));
        // Only a loop goes on; its next update reads the object's position anew.
        if (r.pLoop) mVolume2D(r.pIdx, r.pSoundID, r.pLoop, r.pFrequency);
        break;
    }
    case enRoutine::FadeIn:
        // The fade belongs to the clip it began on: once that is stopped or replaced it ends, so
        // that it never carries over to what plays next in the slot.
        if (!source->clip() || source->clip() != r.pClip) return;
        source->setVolume(source->volume() + r.pAmount);
        // Schedules one further step until the volume reaches 1. From 0.25 with steps of 0.25 that
        // takes three steps. The amount has to be above 0, or the fade would not get there.
        if (source->volume() < 1) mFadeIn(r.pIdx, r.pFrequency, r.pAmount);
        break;
    case enRoutine::FadeOut:
        if (!source->clip() || source->clip() != r.pClip) return;
        source->setVolume(source->volume() - r.pAmount);
        // From 1.0 with steps of 0.25 the fourth step reaches 0 and falls to the other branch,
        // which stops the source and empties the slot.
        if (source->volume() > 0) {
            mFadeOut(r.pIdx, r.pFrequency, r.pAmount);
        } else {
            source->stop();
            source->setClip(nullptr);
            // A stopped slot cannot be resumed, so it must not stay reserved by a pause.
            slot.pPaused = false;
        }
        break;
    }
}

// [SECTION] Pause and reset

void clSoundManager::mPause(bool aPause) {
    // The flag is for what starts later: mPlayMusic and mPlaySound read it to hold new clips until
    // the resume.
    pPaused = aPause;
    mPauseMusic(aPause);
    mPauseSound(aPause);
}

void clSoundManager::mPauseSound(bool aPause) {
    for (std::size_t i = 1; i < pAudio.size(); ++i) {
        engine::AudioSource* source = mSourceOf(i);
        if (!source || !source->clip()) continue;
        stAudioSource& slot = pAudio[i];
        if (aPause) {
            // A second pause finds nothing playing and leaves the marks as they are, so one resume
            // is enough after repeated pauses.
            if (source->isPlaying()) {
                slot.pPaused = true;
                source->pause();
            }
        } else if (slot.pPaused) {
            // Only marked slots resume. They include sounds held by an earlier mPauseSound(true),
            // since both kinds of pause share the mark.
            slot.pPaused = false;
            mResume(*source);
        }
    }
}

void clSoundManager::mReset(bool aMusic, bool aSound) {
    for (std::size_t i = 0; i < pAudio.size(); ++i) {
        // Slot 0 answers to aMusic and the others to aSound: mReset(false, true) clears the
        // effects and leaves the music playing.
        if (i == 0 ? !aMusic : !aSound) continue;
        engine::AudioSource* source = mSourceOf(i);
        if (!source || !source->clip()) continue;
        source->stop();
        pAudio[i].pID = 0;
        // Only the slot's own mark is cleared. The manager-wide flag stays, so after a reset
        // during a pause new sounds are still held until mPause(false).
        pAudio[i].pPaused = false;
        source->setClip(nullptr);
    }
}

void clSoundManager::UMSG_PAUSE_SOUND() {
    mPause(true);
}

void clSoundManager::UMSG_RESUME_SOUND() {
    mPause(false);
}

// [SECTION] State summary

void clSoundManager::mAddStateSection() {
    // Set along with the section, so that the onDestroy of a manager replaced here leaves the new
    // section alone.
    gSummaryOwner = this;
    // The function keeps a pointer to this manager and reads its state when the summary is asked
    // for, not now.
    engine::StateSummary::instance().add(cSUMMARY_SECTION, [this](nlohmann::json& j) {
        const auto info = [](const clSoundManagerDefs::stDataInfo& aInfo) {
            return nlohmann::json{{"pCanPlay", aInfo.pCanPlay}, {"pVolume", aInfo.pVolume}};
        };
        j["pCapabilities"] = {{"pMusic", info(pCapabilities.pMusic)},
                              {"pSound", info(pCapabilities.pSound)}};
        j["pSoundID"] = pSoundID;
        j["pPaused"] = pPaused;
        j["pLoadStep"] = pLoadStep;
        engine::AudioClip* music = mClipOf(0);
        j["music"] = {{"clip", music ? music->name : std::string()},
                      {"playing", mIsMusicPlaying()}};
        // Made an array up front, so that with no sounds the summary shows an empty list and not
        // null.
        nlohmann::json& sounds = j["sounds"] = nlohmann::json::array();
        for (std::size_t i = 1; i < pAudio.size(); ++i) {
            engine::AudioSource* source = mSourceOf(i);
            // Slots without a clip are left out, so the entry's index gives the slot number and
            // not its place in the list.
            if (!source || !source->clip()) continue;
            sounds.push_back({{"index", i},
                              {"pID", pAudio[i].pID},
                              {"clip", source->clip()->name},
                              {"playing", source->isPlaying()},
                              {"pPaused", pAudio[i].pPaused},
                              {"volume", source->volume()}});
        }
    });
}
