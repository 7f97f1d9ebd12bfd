#include "profile/clProfileManager.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/clAuxFunctions.h"
#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/StateSummary.h"
#include "engine/scene/Scene.h"
#include "menu/clMenuManager.h"
#include "menu/clPopupManager.h"
#include "profile/clLocStrings.h"

// [SECTION] File layout
// [SECTION] Start and file
// [SECTION] Accessors
// [SECTION] Rate prompt

namespace {

using clData = clProfileManagerDefs::clData;
constexpr std::int32_t cPRODUCTS = clGameDefs::cNUMBER_PRODUCTS;

// [SECTION] File layout

// Every field of the file in its order, handed to aField one at a time; stops at the first
// field that aField refuses. Reading and writing both go through here so that they can never
// disagree about the order.
template <class tData, class tField>
bool mForEachStoredField(tData& aData, tField&& aField) {
    if (!aField(aData.pVersion) || !aField(aData.pTutorial) || !aField(aData.pPrefs.pLanguage) ||
        !aField(aData.pScore.pPrevious) || !aField(aData.pScore.pCurrent) ||
        !aField(aData.pScore.pBest) || !aField(aData.pShop.pTokens) || !aField(aData.pShop.pIndex))
        return false;
    for (auto& product : aData.pShop.pProduct)
        if (!aField(product)) return false;
    return aField(aData.pStore.pNoAds) && aField(aData.pRate.pEnabled) &&
           aField(aData.pRate.pReview) && aField(aData.pRate.pCount);
}

class clWriter {
public:
    explicit clWriter(std::vector<std::uint8_t>& aOut) : pOut(aOut) {}
    bool operator()(std::int32_t aValue) {
        const auto bits = static_cast<std::uint32_t>(aValue);
        for (int shift = 0; shift < 32; shift += 8)
            pOut.push_back(static_cast<std::uint8_t>(bits >> shift));
        return true;
    }
    bool operator()(bool aValue) {
        pOut.push_back(aValue ? 1 : 0);
        return true;
    }

private:
    std::vector<std::uint8_t>& pOut;
};

// Reads little-endian fields; a field that does not fit in what is left is not read at all.
class clReader {
public:
    explicit clReader(const std::vector<std::uint8_t>& aBytes) : pBytes(aBytes) {}
    bool operator()(std::int32_t& aValue) {
        if (pBytes.size() - pPos < 4) return false;
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(pBytes[pPos + i]) << (8 * i);
        aValue = static_cast<std::int32_t>(bits);
        pPos += 4;
        return true;
    }
    bool operator()(bool& aValue) {
        if (pPos >= pBytes.size()) return false;
        aValue = pBytes[pPos++] != 0; // any non-zero byte is true
        return true;
    }

private:
    const std::vector<std::uint8_t>& pBytes;
    std::size_t pPos = 0;
};

// Version, tutorial, language, three scores, tokens, index, the balls, no-ads, enabled, review,
// count.
static_assert(4 + 1 + 4 + 3 * 4 + 4 + 4 + cPRODUCTS + 1 + 1 + 1 + 4 ==
              clProfileManagerDefs::cDATA_SIZE);

std::int32_t mClampToInt32(std::int64_t aValue) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(aValue, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

// The state summary's section: every field under its own name.
void mDescribe(const clProfileManager& aManager, nlohmann::json& aOut) {
    const clData& d = aManager.pData;
    aOut["pVersion"] = d.pVersion;
    aOut["pTutorial"] = d.pTutorial;
    aOut["pPrefs"] = {{"pLanguage", d.pPrefs.pLanguage}};
    aOut["pScore"] = {{"pPrevious", d.pScore.pPrevious},
                      {"pCurrent", d.pScore.pCurrent},
                      {"pBest", d.pScore.pBest},
                      {"pNewBest", d.pScore.pNewBest}};
    aOut["pShop"] = {
        {"pTokens", d.pShop.pTokens}, {"pIndex", d.pShop.pIndex}, {"pProduct", d.pShop.pProduct}};
    aOut["pRate"] = {{"pEnabled", d.pRate.pEnabled},
                     {"pActive", d.pRate.pActive},
                     {"pReview", d.pRate.pReview},
                     {"pCount", d.pRate.pCount}};
    aOut["pStore"] = {{"pNoAds", d.pStore.pNoAds}};
    aOut["pDataExists"] = aManager.pDataExists;
    aOut["pFilePath"] = aManager.pFilePath.string();
}

} // namespace

// [SECTION] Start and file

void clProfileManager::onCreate() {
    pData = clData{};
    pFilePath = clAuxFunctions::mGetApplicationSavePath() + clProfileManagerDefs::cDATA_FILENAME;

    pSummaryOwner = engine::Ref<clProfileManager>(this);
    engine::StateSummary::instance().add("clProfileManager",
                                         [self = pSummaryOwner](nlohmann::json& aOut) {
                                             if (const clProfileManager* manager = self.get())
                                                 mDescribe(*manager, aOut);
                                         });

    mInitiate();
}

void clProfileManager::onDestroy() {
    // A newer manager may have taken the section over; leave its section alone.
    if (pSummaryOwner.get() != this) return;
    engine::StateSummary::instance().remove("clProfileManager");
    pSummaryOwner.reset();
}

void clProfileManager::mInitiate() {
    pDataExists = engine::Platform::fileExists(pFilePath);
    if (pDataExists) {
        mLoadData();
    } else {
        // First launch: clSubGameOver::freeGiftOnFirstGameOverState = 0 connects here.
        mSaveData();
    }
}

bool clProfileManager::mLoadData() {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!engine::Platform::readFile(pFilePath, bytes, error)) {
        engine::log("clProfiles::mLoadData -> Exception: " + error);
        return false;
    }
    const bool complete = mForEachStoredField(pData, clReader(bytes));

    // A damaged file must not select a ball outside the shop: every screen that shows the
    // selected ball indexes its tables with it.
    if (pData.pShop.pIndex < 0 || pData.pShop.pIndex >= cPRODUCTS) {
        engine::log("WARNING: clProfiles::mLoadData -> selected ball " +
                    std::to_string(pData.pShop.pIndex) + " is not in the shop; ball 0 is selected");
        pData.pShop.pIndex = 0;
    }
    if (!complete) {
        engine::log(
            "clProfiles::mLoadData -> Exception: Unable to read beyond the end of the stream.");
        return false;
    }
    return true;
}

void clProfileManager::mSaveData() {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(clProfileManagerDefs::cDATA_SIZE);
    mForEachStoredField(pData, clWriter(bytes));
    engine::FileWriter::shared().write(
        pFilePath, std::move(bytes),
        [self = engine::Ref<clProfileManager>(this)](bool aOk, const std::string& aError) {
            if (aOk) return;
            engine::logError("clProfiles::mSaveData -> Exception: " + aError);
            if (clProfileManager* manager = self.get(); manager && !manager->pSaveFailureTold)
                manager->pSaveFailureUntold = true;
        });
}

void clProfileManager::onFrame() {
    if (!pSaveFailureUntold || pSaveFailureTold) return;
    const clMenuManager* menu =
        clGameRefs::pMenuManager ? clGameRefs::pMenuManager->pScript.get() : nullptr;
    clPopupManager* popups = menu ? menu->pPopupManager.get() : nullptr;
    if (!popups) return; // still loading: the popup waits for the menus
    // One try: a popup that cannot be built says so in its own error line.
    pSaveFailureUntold = false;
    pSaveFailureTold = true;
    popups->RequestPopupOK(clPopupManager::POPUP_ID_OK_A,
                           clLocStrings::mText(clLocStrings::cLST_POPUP_TITLE_ERROR),
                           clLocStrings::mText(clLocStrings::cLST_POPUP_MSG_PROGRESS_NOT_SAVED),
                           clLocStrings::mText(clLocStrings::cLST_POPUP_BTN_OK), "", true);
}

// [SECTION] Accessors

void clProfileManager::mSetPrefsLanguage(std::int32_t aIdx) {
    pData.pPrefs.pLanguage = aIdx;
    mSaveData();
}

void clProfileManager::mGetScore(std::int32_t& aPrevious, std::int32_t& aCurrent,
                                 std::int32_t& aBest, bool& aNewBest) const {
    aPrevious = pData.pScore.pPrevious;
    aCurrent = pData.pScore.pCurrent;
    aBest = pData.pScore.pBest;
    aNewBest = pData.pScore.pNewBest;
}

void clProfileManager::mSetScore(std::int32_t aValue) {
    clProfileManagerDefs::stScore& score = pData.pScore;
    score.pNewBest = false;
    score.pCurrent = aValue;
    if (aValue > score.pBest) {
        score.pPrevious = score.pBest;
        score.pBest = aValue;
        score.pNewBest = true;
    }
}

void clProfileManager::mSetShopData(const clProfileManagerDefs::stShop& aData) {
    pData.pShop.pTokens = aData.pTokens;
    pData.pShop.pIndex = aData.pIndex;
    pData.pShop.pProduct = aData.pProduct;
}

bool clProfileManager::mGetShopPurchaseState(std::int32_t aID) const {
    if (aID < 0 || aID >= cPRODUCTS) return false;
    return pData.pShop.pProduct[static_cast<std::size_t>(aID)];
}

std::int32_t clProfileManager::mGetShopIndex() const {
    return pData.pShop.pIndex;
}

// The balance has no upper limit of its own; only the 32-bit range bounds it.
void clProfileManager::mAddShopTokens(std::int32_t aValue) {
    pData.pShop.pTokens = mClampToInt32(std::int64_t{pData.pShop.pTokens} + aValue);
}

void clProfileManager::mDecShopTokens(std::int32_t aValue) {
    pData.pShop.pTokens = std::max(0, mClampToInt32(std::int64_t{pData.pShop.pTokens} - aValue));
}

bool clProfileManager::mGetProductsAvailableForPurchase() const {
    for (std::int32_t id = 0; id < cPRODUCTS; ++id)
        if (id != clProfileManagerDefs::cFACEBOOK_UNLOCKABLE_PRODUCT_ID &&
            !mGetShopPurchaseState(id))
            return true;
    return false;
}

bool clProfileManager::mPurchaseProduct(std::int32_t aID, std::int32_t aCost, bool aSelect) {
    if (aID < 0 || aID >= cPRODUCTS || aCost < 0) {
        engine::logError("clProfileManager::mPurchaseProduct: no ball " + std::to_string(aID) +
                         " at " + std::to_string(aCost) + " gems");
        return false;
    }
    clProfileManagerDefs::stShop shop = mGetShopData();
    if (shop.pTokens < aCost) return false;
    shop.pProduct[static_cast<std::size_t>(aID)] = true;
    shop.pTokens -= aCost;
    if (aSelect) shop.pIndex = aID;
    mSetShopData(shop);
    mSaveData(); // a failed save has said why; the next save writes the purchase
    return true;
}

std::int32_t clProfileManager::mGetRandomProductForPurchase() const {
    std::array<std::int32_t, clGameDefs::cNUMBER_PRODUCTS> locked{};
    int count = 0;
    for (std::int32_t id = 0; id < cPRODUCTS; ++id)
        if (id != clProfileManagerDefs::cFACEBOOK_UNLOCKABLE_PRODUCT_ID &&
            !mGetShopPurchaseState(id))
            locked[static_cast<std::size_t>(count++)] = id;
    if (count == 0) {
        engine::log("ERROR: There are no more products available for unlock!");
        return 0;
    }
    engine::Scene* scene = engine::Scene::current();
    const int pick = scene ? scene->random().range(0, count) : 0;
    return locked[static_cast<std::size_t>(pick)];
}

// [SECTION] Rate prompt

void clProfileManager::mSetRate(std::int32_t aAction) {
    if (aAction == 2) {
        pData.pRate.pEnabled = false;
    } else if (aAction == 1) {
        pData.pRate.pEnabled = false;
        pData.pRate.pReview = true;
    }
    mSaveData();
}

bool clProfileManager::mGetRate() {
    clProfileManagerDefs::stRate& rate = pData.pRate;
    if (!rate.pEnabled || !rate.pActive) return false;
    // A file may hold any count; the largest one stays the largest rather than wrapping.
    if (rate.pCount < std::numeric_limits<std::int32_t>::max()) rate.pCount += 1;
    mSaveData();
    if (rate.pCount == cRATE_AT_RUN_A || rate.pCount == cRATE_AT_RUN_B) {
        rate.pActive = false;
        return true;
    }
    if (rate.pCount > cRATE_AT_RUN_B) {
        rate.pEnabled = false;
        mSaveData();
    }
    return false;
}
