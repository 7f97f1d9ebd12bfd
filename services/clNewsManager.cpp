/*
 * Runs the newsfeed as a state machine that takes at most one step a frame. onCreate restores the
 * saved position and list, onStart picks the first step, and onFrame then moves from Download to
 * Idle while a transfer runs, to Resolver when it succeeds, and through Analize from the list to a
 * video. Ready and Null are resting states. pData is what survives to the next start, so steps
 * that change it for good end in mSaveData. The widget asks mItsReady and mCanShow, then calls
 * mShow, and the next start reads that flag to move on.
 */
#include "services/clNewsManager.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "core/clAuxFunctions.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "engine/templates/TemplateReader.h"
#include "services/clSettings.h"

namespace {
constexpr const char* cSUMMARY_SECTION = "clNewsManager";
} // namespace

// [SECTION] Object start

void clNewsManager::readTemplate(engine::TemplateReader& r) {
    // keys: cURL_NEWSINFO ("": the settings' newsfeedListUrl)
    cURL_NEWSINFO = r.text("cURL_NEWSINFO");
}

void clNewsManager::onCreate() {
    if (cURL_NEWSINFO.empty()) cURL_NEWSINFO = clSettings::mNewsfeedListUrl();
    // mLoadInfo appends to the list, so it has to start empty.
    pEntryList.clear();
    pData = clData{};
    // The names are joined to the folder with no separator between them, so the folder's path has
    // to end in one.
    const std::string folder = clAuxFunctions::mGetApplicationSavePath();
    pDataFile = folder + cDATA_FILENAME;
    pInfoFile = folder + cINFO_FILENAME;
    pVideoFile = folder + cVIDEO_FILENAME;
    // Needs the three paths above, since it reads and may write the files at once.
    mInitiate();
    engine::StateSummary::instance().add(cSUMMARY_SECTION,
                                         [this](nlohmann::json& j) { mDescribe(j); });
}

void clNewsManager::onDestroy() {
    // The summary's callback holds this object's address, so it must go before the object does.
    engine::StateSummary::instance().remove(cSUMMARY_SECTION);
    clGameRefs::pNewsManager = {};
}

// Without a data file the defaults are written out, which makes onStart begin with the list. The
// list file is loaded whatever the flags say.
void clNewsManager::mInitiate() {
    if (engine::Platform::fileExists(pDataFile))
        mLoadData();
    else
        mSaveData();
    if (engine::Platform::fileExists(pInfoFile)) mLoadInfo();
}

// Chooses the first step from what the last start left behind.
void clNewsManager::onStart() {
    // The tests follow the order of the work: list, video, shown. The first one not done decides
    // where to resume, so a start that was cut short repeats only its unfinished step.
    if (!pData.pInfo) {
        pDownType = enDownType::Info;
        pPrgCtrl = enPrgCtrl::Download;
    } else if (!pData.pVideo) {
        pDownType = enDownType::Video;
        pPrgCtrl = enPrgCtrl::Download;
    } else if (pData.pShown) {
        mEndGameRun();
    } else if (mEntryInList()) {
        // Fetched by an earlier start but not shown yet: ready without a download.
        pPrgCtrl = enPrgCtrl::Ready;
    } else {
        // The video is there but no entry names it, so title and store page are unknown; begin
        // again from the list.
        mResetData();
        pDownType = enDownType::Info;
        pPrgCtrl = enPrgCtrl::Download;
    }
}

// [SECTION] Frame step

void clNewsManager::onFrame() {
    switch (pPrgCtrl) {
    case enPrgCtrl::Download:
        mStep();
        break;
    case enPrgCtrl::Idle:
        if (pLoader && pLoader->done()) {
            // The result and the error text are taken before the loader is released. The release
            // comes before the callback, so no finished transfer is left to be handled twice.
            const bool ok = pLoader->ok();
            if (!ok) engine::log("NF: Error: " + pLoader->error());
            pLoader.reset();
            mDownloadFileCallback(ok ? cRESULT_OK : cRESULT_ERROR_MISC);
        }
        break;
    case enPrgCtrl::Resolver:
        mResolver();
        break;
    case enPrgCtrl::Analize:
        mAnalize();
        break;
    case enPrgCtrl::Null:
    case enPrgCtrl::Show:
    case enPrgCtrl::Ready:
        break;
    }
}

void clNewsManager::mStep() {
    // Set first, so that the cases below can override it with another state.
    pPrgCtrl = enPrgCtrl::Idle;
    switch (pDownType) {
    case enDownType::Video:
        // The list is expected to cover the stored index; when it does not (a list lost since),
        // the list is fetched again instead of a video that nothing names.
        if (!mEntryInList()) {
            engine::log("WARNING: NF: entry " + std::to_string(pData.pEntryIdx) +
                        " is not in the list of " + std::to_string(pEntryList.size()) +
                        "; fetching the list again");
            // Saved at once, so a quit before the new list arrives still makes the next start
            // fetch the list.
            mResetData();
            mSaveData();
            pDownType = enDownType::Info;
            pPrgCtrl = enPrgCtrl::Download;
            return;
        }
        mDownloadFile(pEntryList[static_cast<std::size_t>(pData.pEntryIdx)].pURL, pVideoFile,
                      cVIDEO_MAX_BYTES);
        break;
    case enDownType::Info:
        mDownloadFile(cURL_NEWSINFO, pInfoFile, cINFO_MAX_BYTES);
        break;
    case enDownType::Null:
        pPrgCtrl = enPrgCtrl::Null;
        break;
    }
}

// The bytes go to a temporary file that replaces aSavePath only when the transfer is whole; the
// address must be a web address (the list's addresses come from outside).
void clNewsManager::mDownloadFile(const std::string& aURL, const std::string& aSavePath,
                                  std::uint64_t aMaxBytes) {
    engine::DownloadOptions options;
    options.saveTo = aSavePath;
    options.maxBytes = aMaxBytes;
    // Only starts the transfer; onFrame polls the loader while the state is Idle.
    pLoader = scene().platform().download(aURL, options);
    pPrgCtrl = enPrgCtrl::Idle;
}

void clNewsManager::mDownloadFileCallback(std::int32_t aResult) {
    engine::log(aResult == cRESULT_OK ? "NF: DownloadFile.OK" : "NF: DownloadFile.Error");
    // A failed transfer also ends in Ready, so no retry follows in this launch. After a failed
    // video pVideo is still false, which keeps mCanShow from offering anything.
    pPrgCtrl = aResult == cRESULT_OK ? enPrgCtrl::Resolver : enPrgCtrl::Ready;
}

// Takes in a finished transfer. A video only needs its flag set, while a list is read back from
// its file and sends the machine on to Analize.
void clNewsManager::mResolver() {
    if (pDownType == enDownType::Video) {
        pData.pVideo = true;
        pPrgCtrl = enPrgCtrl::Ready;
    } else {
        std::vector<std::uint8_t> bytes;
        // Read into a separate list, so that a damaged file, which may yield some entries before
        // it fails, leaves pEntryList as it was.
        std::vector<stEntry> entries;
        std::string error;
        if (engine::Platform::readFile(pInfoFile, bytes, error) &&
            clNewsFiles::mReadInfo(bytes, entries, error)) {
            pEntryList = std::move(entries);
            // A new list is walked from its first entry. The reset also clears pInfo, so the flag
            // has to be set after it.
            mResetData();
            pData.pInfo = true;
            pPrgCtrl = enPrgCtrl::Analize;
        } else {
            engine::log("clNewsManager::mResolver -> Exception: " + error);
            pPrgCtrl = enPrgCtrl::Null;
        }
    }
    mSaveData();
}

// Picks the entry to fetch next, stepping over this game's own.
void clNewsManager::mAnalize() {
    if (!mEntryInList()) return; // an empty list: nothing to promote this start
    if (pEntryList[static_cast<std::size_t>(pData.pEntryIdx)].pAppID == cOWN_APP_ID) {
        ++pData.pEntryIdx;
        // Wraps at the end: in a list of three with the own game at index 2, the step gives 3,
        // which is outside, so the index becomes 0.
        if (!mEntryInList()) pData.pEntryIdx = 0;
    }
    // pInfo is false here when mEndGameRun has passed the list's end, and then the list is fetched
    // before any video.
    pDownType = pData.pInfo ? enDownType::Video : enDownType::Info;
    pPrgCtrl = enPrgCtrl::Download;
}

// After a shown video: the next entry, or the list again past its end.
void clNewsManager::mEndGameRun() {
    if (!pData.pShown) {
        pPrgCtrl = enPrgCtrl::Ready;
        return;
    }
    // The index comes from the file: at the largest int it has nowhere to step to, and is past
    // the list's end like any index beyond it.
    if (pData.pEntryIdx < std::numeric_limits<std::int32_t>::max()) ++pData.pEntryIdx;
    pData.pVideo = false;
    pData.pShown = false;
    // Past the end the reset clears pInfo, which makes mAnalize ask for a new list. With three
    // entries and index 2 shown, the index goes to 3, then to 0.
    if (!mEntryInList()) mResetData();
    // Steps over the own game before saving, so the stored index already names the entry to be
    // fetched.
    if (mEntryInList() &&
        pEntryList[static_cast<std::size_t>(pData.pEntryIdx)].pAppID == cOWN_APP_ID) {
        ++pData.pEntryIdx;
        if (!mEntryInList()) pData.pEntryIdx = 0;
    }
    mSaveData();
    pPrgCtrl = enPrgCtrl::Analize;
}

// [SECTION] Showing

bool clNewsManager::mEntryInList() const {
    // The sign is tested before the cast, as a negative index from the file would turn into a huge
    // unsigned one.
    return pData.pEntryIdx >= 0 && static_cast<std::size_t>(pData.pEntryIdx) < pEntryList.size();
}

// More than a question: it also stores the store page that mOpenStorePage opens later, so it has
// to succeed before a tap can lead anywhere.
bool clNewsManager::mCanShow() {
    if (!pData.pVideo || !mEntryInList() || !engine::Platform::fileExists(pVideoFile)) return false;
    const stEntry& e = pEntryList[static_cast<std::size_t>(pData.pEntryIdx)];
    if (e.pAndroid.empty()) return false;
    pStoreURL = e.pAndroid;
    return true;
}

void clNewsManager::mShow() {
    // Written to the file right away, so the video counts as shown even if the game is closed
    // while it plays.
    pData.pShown = true;
    mSaveData();
}

std::string clNewsManager::mGetGameTitle() const {
    return mEntryInList() ? pEntryList[static_cast<std::size_t>(pData.pEntryIdx)].pName
                          : std::string();
}

void clNewsManager::mOpenStorePage() {
    if (pStoreURL.empty()) return;
    // The page comes from the downloaded list: only a web address goes to the browser.
    if (!engine::isWebAddress(pStoreURL)) {
        engine::logError("clNewsManager: the store page \"" + pStoreURL +
                         "\" is not a web address; not opened");
        return;
    }
    scene().platform().openLink(pStoreURL);
}

// [SECTION] Files

void clNewsManager::mResetData() {
    // Changes memory only and leaves the list and the version alone; the file keeps its old values
    // until mSaveData runs.
    pData.pEntryIdx = 0;
    pData.pInfo = pData.pVideo = pData.pShown = false;
}

bool clNewsManager::mLoadData() {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Reads straight into pData, so a short file still supplies its leading values and the rest
    // keep what they had.
    const bool read = engine::Platform::readFile(pDataFile, bytes, error) &&
                      clNewsFiles::mReadData(bytes, pData, error);
    // Set whatever the file said, so the next save writes the current version.
    pData.pVersion = cDATA_VERSION;
    if (!read) engine::log("clNewsManager::mLoadData -> Exception: " + error);
    return read;
}

bool clNewsManager::mSaveData() {
    std::string error;
    if (!engine::Platform::writeFile(pDataFile, clNewsFiles::mWriteData(pData), error)) {
        engine::log("clNewsManager::mSaveData -> Exception: " + error);
        return false;
    }
    return true;
}

// Appends to pEntryList, and on a damaged file keeps the entries read before the fault.
bool clNewsManager::mLoadInfo() {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!engine::Platform::readFile(pInfoFile, bytes, error) ||
        !clNewsFiles::mReadInfo(bytes, pEntryList, error)) {
        engine::log("clNewsManager::mLoadInfo -> Exception: " + error);
        return false;
    }
    return true;
}

// [SECTION] State summary

float clNewsManager::mProgress() const {
    return pLoader ? pLoader->progress() : 0.0f;
}

void clNewsManager::mDescribe(nlohmann::json& j) const {
    j["pPrgCtrl"] = mName(pPrgCtrl);
    j["pData"] = {{"pVersion", pData.pVersion},
                  {"pEntryIdx", pData.pEntryIdx},
                  {"pInfo", pData.pInfo},
                  {"pVideo", pData.pVideo},
                  {"pShown", pData.pShown}};
    j["entryCount"] = pEntryList.size();
    if (mEntryInList()) {
        const stEntry& e = pEntryList[static_cast<std::size_t>(pData.pEntryIdx)];
        j["currentEntry"] = {{"pAppID", e.pAppID}, {"pName", e.pName}, {"pURL", e.pURL}};
    } else {
        // An explicit null, so the key is present whether or not an entry is current.
        j["currentEntry"] = nullptr;
    }
    j["pDownType"] = mName(pDownType);
    j["downloading"] = pLoader != nullptr;
    j["progress"] = mProgress();
    j["pStoreURL"] = pStoreURL;
}

const char* clNewsManager::mName(enPrgCtrl aState) {
    switch (aState) {
    case enPrgCtrl::Null:
        return "Null";
    case enPrgCtrl::Analize:
        return "Analize";
    case enPrgCtrl::Idle:
        return "Idle";
    case enPrgCtrl::Download:
        return "Download";
    case enPrgCtrl::Resolver:
        return "Resolver";
    case enPrgCtrl::Show:
        return "Show";
    case enPrgCtrl::Ready:
        return "Ready";
    }
    // Reached only by a value outside the enum.
    return "?";
}

const char* clNewsManager::mName(enDownType aType) {
    switch (aType) {
    case enDownType::Null:
        return "Null";
    case enDownType::Info:
        return "Info";
    case enDownType::Video:
        return "Video";
    }
    return "?";
}
