#pragma once
// The newsfeed: promotes the maker's other games. Downloads the list of games ("newsinfo.dat"),
// then one entry's video ("video.mp4"), and remembers in "newsdata.dat" which entry it is on and
// whether that video has been shown. Across starts of the app it walks the list: fetch the list,
// skip this game's own entry, fetch a video, show it once; the next start moves on; past the
// last entry the list is fetched again. A failed download leaves nothing to show until a later
// start succeeds.
//
// Created by the loader only when the settings name the list's address.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Component.h"
#include "services/clNewsFiles.h"

namespace engine {
class Download;
}

class clNewsManager : public engine::Component {
public:
    enum class enPrgCtrl : std::int32_t {
        Null = 0,
        Analize = 1,
        Idle = 2, // waiting for a download
        Download = 3,
        Resolver = 4,
        Show = 5,
        Ready = 6,
    };
    enum class enDownType : std::int32_t { Null = 0, Info = 1, Video = 2 };
    using clData = clNewsData;
    using stEntry = clNewsEntry;

    static constexpr std::int32_t cDATA_VERSION = 1;
    static constexpr const char* cDATA_FILENAME = "newsdata.dat";
    static constexpr const char* cINFO_FILENAME = "newsinfo.dat";
    static constexpr const char* cVIDEO_FILENAME = "video.mp4";
    static constexpr std::int32_t cRESULT_OK = 0;
    static constexpr std::int32_t cRESULT_NO_CONNECTION = 1;
    static constexpr std::int32_t cRESULT_USER_CANCEL = 2;
    static constexpr std::int32_t cRESULT_ERROR_MISC = 3;
    // This game's own number in the maker's list: never promoted here.
    static constexpr std::int32_t cOWN_APP_ID = 24;
    // Downloads past these sizes are refused: the list is a few hundred bytes, a video a few MB.
    static constexpr std::uint64_t cINFO_MAX_BYTES = 1u << 20;
    static constexpr std::uint64_t cVIDEO_MAX_BYTES = 64u << 20;

    bool mItsReady() const { return pPrgCtrl == enPrgCtrl::Ready; }
    // A video to show: fetched, its entry in the list, the file there and a store page to open.
    bool mCanShow();
    void mShow();
    const std::string& mGetVideoFilePath() const { return pVideoFile; }
    std::string mGetGameTitle() const;
    // Opens the shown entry's store page, if it is a web address.
    void mOpenStorePage();
    void mEndGameRun();
    void mResetData();
    bool mLoadData();
    bool mSaveData();
    bool mLoadInfo();
    void mInitiate();
    void mAnalize();
    void mResolver();
    void mDownloadFile(const std::string& aURL, const std::string& aSavePath,
                       std::uint64_t aMaxBytes);
    void mDownloadFileCallback(std::int32_t aResult);

    enPrgCtrl mPrgCtrl() const { return pPrgCtrl; }
    enDownType mDownType() const { return pDownType; }
    const clData& mData() const { return pData; }
    const std::vector<stEntry>& mEntries() const { return pEntryList; }
    const std::string& mStoreURL() const { return pStoreURL; }
    // 0..1 of the running download; 0 when none runs.
    float mProgress() const;
    void mDescribe(nlohmann::json& j) const;
    static const char* mName(enPrgCtrl aState);
    static const char* mName(enDownType aType);

    // Keys: cURL_NEWSINFO (the settings' list address when empty).
    void readTemplate(engine::TemplateReader& r) override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    std::string cURL_NEWSINFO; // the list's address

private:
    bool mEntryInList() const;
    void mStep();

    enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
    clData pData;
    enDownType pDownType = enDownType::Null;
    std::string pDataFile, pInfoFile, pVideoFile; // in the save folder
    std::vector<stEntry> pEntryList;
    std::string pStoreURL;                     // of the entry being shown
    std::shared_ptr<engine::Download> pLoader; // the running download, or none
};
