// The shop on the real executable with scripted touches (pixels from the bottom left of the
// 768 x 1024 screen): a returning player spends gems and keeps what was bought across a restart,
// and the results' unlock offer leads to the first ball for sale.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/GameRun.h"

namespace {

// Where the shop and its popup put their buttons, and the main menu and results theirs.
constexpr const char* cAT_MENU_SHOP = "134 112";   // the main menu's cart
constexpr const char* cAT_PLAY = "384 512";        // the main menu's play area
constexpr const char* cAT_RIGHT_PRICE = "724 454"; // the price of the ball right of the centre
constexpr const char* cAT_DICE = "274 212";        // the random unlock
constexpr const char* cAT_UNLOCK_OK = "322 290";   // the unlock popup's OK, once shown
constexpr const char* cAT_BACK = "84 964";         // the shop's back button
constexpr const char* cAT_OFFER = "384 352";       // the results' unlock offer
constexpr int cCAROUSEL_Y = 602;                   // a finger on the balls
constexpr std::size_t kTokens = 21, kIndex = 25, kProducts = 29;

std::string tap(double aSeconds, const char* aWhere) {
    std::ostringstream s;
    s << aSeconds << " tap " << aWhere << "\n";
    return s.str();
}

// A slow drag by one ball's width, held still before the finger lifts, so the carousel settles
// on the next ball without a fling.
std::string swipe(double aSeconds, float aDx) {
    std::ostringstream s;
    s << aSeconds << " down 384 " << cCAROUSEL_Y << "\n";
    for (int i = 1; i <= 30; ++i)
        s << aSeconds + i * 0.05 << " move " << 384 + aDx * static_cast<float>(i) / 30 << " "
          << cCAROUSEL_Y << "\n";
    s << aSeconds + 2.0 << " up " << 384 + aDx << " " << cCAROUSEL_Y << "\n";
    return s.str();
}

// A returning player: tutorial done, the gems given, the balls given owned, one selected.
void writeProfile(const std::filesystem::path& aSave, std::int32_t aGems, std::int32_t aIndex,
                  const std::set<std::int32_t>& aOwned) {
    std::filesystem::create_directories(aSave);
    std::vector<unsigned char> b(92, 0);
    b[0] = 1; // version
    for (int k = 0; k < 4; ++k) {
        b[kTokens + k] = static_cast<unsigned char>(aGems >> (8 * k));
        b[kIndex + k] = static_cast<unsigned char>(aIndex >> (8 * k));
    }
    for (std::int32_t ball : aOwned) b[kProducts + static_cast<std::size_t>(ball)] = 1;
    b[86] = 1; // the rate prompt is on
    std::ofstream(aSave / "profiles.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::vector<unsigned char> fileBytes(const std::filesystem::path& aSave) {
    std::ifstream f(aSave / "profiles.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}
std::int32_t read32(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
}

const nlohmann::json& screen(const Outcome& o) {
    return o.state["clMenuManager"]["pSubMenu"];
}

TEST(ShopScenario, GemsBuyABallByTouchAndOneAtRandomAndTheChoiceOutlivesTheGame) {
    GameRun game("shop-spend");
    // Everything owned but the social ball, ball 4 and ball 40; ball 3 is the player's.
    std::set<std::int32_t> owned;
    for (std::int32_t b = 0; b < 56; ++b)
        if (b != 1 && b != 4 && b != 40) owned.insert(b);
    writeProfile(game.save(), 250, 3, owned);

    const std::string script = tap(3, cAT_MENU_SHOP) + tap(5, cAT_RIGHT_PRICE) +
                               tap(6.5, cAT_UNLOCK_OK) + tap(7.5, cAT_DICE) +
                               tap(9, cAT_UNLOCK_OK) +
                               swipe(10, 340)    // back to ball 39, owned: chosen
                               + swipe(13, -340) // and on to the random one again
                               + tap(16, cAT_BACK);
    const Outcome spent = game.play(script, 1140);
    ASSERT_EQ(spent.state["log"]["errors"], 0) << spent.log;
    EXPECT_EQ(screen(spent)["class"], "clSubMain") << "back on the main menu";
    EXPECT_EQ(spent.state["clPlayer"]["material"], "Materials/Players/matPlayer_040")
        << "the field's ball took the choice as the shop closed";
    const std::vector<unsigned char> bytes = fileBytes(game.save());
    ASSERT_EQ(bytes.size(), 92u);
    EXPECT_EQ(bytes[kProducts + 4], 1) << "bought by touch";
    EXPECT_EQ(bytes[kProducts + 40], 1) << "the only ball the dice could draw";
    EXPECT_EQ(bytes[kProducts + 1], 0) << "never the social ball";
    EXPECT_EQ(read32(bytes, kTokens), 50);
    EXPECT_EQ(read32(bytes, kIndex), 40);

    const Outcome again = game.play("", 240);
    ASSERT_EQ(again.state["log"]["errors"], 0) << again.log;
    EXPECT_EQ(again.state["clPlayer"]["material"], "Materials/Players/matPlayer_040");
    EXPECT_EQ(again.state["clProfileManager"]["pShop"]["pIndex"], 40);
}

TEST(ShopScenario, TheResultsUnlockOfferLeadsToTheFirstBallForSale) {
    GameRun game("shop-offer");
    writeProfile(game.save(), 250, 0, {0, 2, 3});
    // A run left to the traffic, its results with the offer, and the offer taken.
    // Without ads: the first game over's interstitial would come before the results.
    const Outcome shop = game.play(tap(3, cAT_PLAY) + tap(16.5, cAT_OFFER), 1320, "--no-ads");
    ASSERT_EQ(shop.state["log"]["errors"], 0) << shop.log;
    ASSERT_EQ(screen(shop)["class"], "clSubShop");
    EXPECT_EQ(screen(shop)["state"]["centredBlock"], 4)
        << "past the social ball, on the first locked one";
    EXPECT_EQ(screen(shop)["state"]["selectedBall"], 0) << "a locked ball is looked at, not chosen";
}

} // namespace
