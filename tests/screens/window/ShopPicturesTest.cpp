// The shop drawn by the real window backend on SDL's offscreen driver: opened on a returning
// player's ball, held mid-swipe, resting on a locked ball, the unlock popup after a purchase, and
// the picture its share button makes. Set GYROLLA_WINDOW_PICTURES to a folder to keep them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/clGameRefs.h"
#include "engine/base/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Platform.h"
#include "engine/templates/Texture.h"
#include "menu/clMenuManager.h"
#include "menu/clMenuTouchComponent.h"
#include "menu/clPopupManager.h"
#include "profile/clProfileManager.h"
#include "screens/clSubShop.h"
#include "tests/support/GameWindowFixture.h"

namespace {

using engine::Color;
using engine::Vec2;

class ShopPicturesTest : public GameWindowFixture {
protected:
    ShopPicturesTest() : GameWindowFixture("shop") {}

    static engine::InputEvent touch(engine::InputEventType aType, Vec2 aAt) {
        return engine::InputEvent::touch(aType, 0, aAt);
    }
    void tapOn(const clMenuTouchComponent& aArea) {
        engine::Rect r;
        ASSERT_TRUE(aArea.ScreenRect(r));
        const Vec2 at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        run(1, nullptr, {touch(engine::InputEventType::TouchDown, at)});
        run(1, nullptr, {touch(engine::InputEventType::TouchUp, at)});
    }
    static float spread(const Color& c) {
        return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
    }
};

TEST_F(ShopPicturesTest, BallsInTheirColoursLockedOnesGreyThePopupAndThePictureToShare) {
    run(150); // loaded, handed over, and the main menu faded in
    clProfileManager& profile = *clGameRefs::pProfileManager;
    clProfileManagerDefs::stShop shop = profile.mGetShopData();
    for (std::int32_t b : {2, 3, 5, 8, 13, 21}) shop.pProduct[static_cast<std::size_t>(b)] = true;
    shop.pTokens = 250;
    shop.pIndex = 3;
    profile.mSetShopData(shop);
    clMenuManager::GetInstance()->RequestMenuIndex(clMenuManager::SUB_IDX_SHOP);

    // The player's violet ball in the middle, its gold halo, the gem count at the top right.
    const engine::Texture start = picture("start", 90);
    clSubShop* s = clSubShop::GetInstance();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->swipeControl->GetActiveIndex(), 3);
    const Color ball = at(start, 384, 602);
    EXPECT_GT(ball.b, ball.g + 0.25f) << "ball 3 is violet";
    EXPECT_GT(spread(at(start, 384 - 320, 602)), 0.3f) << "ball 2 on the left, orange";
    EXPECT_LT(spread(at(start, 384 + 330, 602)), 0.15f) << "ball 4 on the right, locked grey";

    // Held mid-swipe: the row has moved with the finger.
    const Vec2 from(384, 602);
    run(1, nullptr, {touch(engine::InputEventType::TouchDown, from)});
    for (int i = 1; i <= 12; ++i)
        run(1, nullptr, {touch(engine::InputEventType::TouchMove, from + Vec2(-16.0f * i, 0))});
    const engine::Texture swipe = picture("swipe", 20);
    EXPECT_GT(std::abs(at(swipe, 384, 602).b - ball.b) + std::abs(at(swipe, 384, 602).r - ball.r),
              0.05f)
        << "the middle is no longer ball 3's";
    run(1, nullptr, {touch(engine::InputEventType::TouchUp, from + Vec2(-192, 0))});

    // At rest on the locked ball 4: grey, with its price.
    run(80);
    ASSERT_EQ(s->swipeControl->GetActiveIndex(), 4);
    const engine::Texture locked = picture("locked", 2);
    EXPECT_LT(spread(at(locked, 384, 602)), 0.15f) << "grey";
    EXPECT_GT(at(locked, 384, 432).r, 0.8f) << "the orange price tag";

    // Bought by its price: the popup with the ball dropped in, in its own colours.
    tapOn(*s->mProduct(4)->blockItem.touchComponent);
    const engine::Texture unlock = picture("unlock", 60);
    ASSERT_EQ(clMenuManager::GetInstance()->pPopupManager->OpenPopupCount(), 1u);
    EXPECT_GT(spread(at(unlock, 384, 562)), 0.2f) << "ball 4 in colour on the card";
    EXPECT_GT(at(unlock, 384, 230).r, 0.9f) << "the card's white below the buttons";

    // Its share button: the picture goes to the pictures folder, square, opaque, the ball in it.
    clPopup* popup = clMenuManager::GetInstance()->pPopupManager->popupList.back().get();
    std::vector<clMenuTouchComponent*> areas;
    popup->object().getComponentsInChildren(areas, false);
    const clMenuTouchComponent* share = nullptr;
    for (const clMenuTouchComponent* a : areas)
        if (a->touchUpNotification == "NTF_UNLOCK_CHAR_SHARE") share = a;
    ASSERT_NE(share, nullptr);
    tapOn(*share);
    const engine::Texture told = picture("shared-popup", 10);
    const std::filesystem::path folder = save_ / "Pictures" / "Gyrolla";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    std::filesystem::path file;
    for (const auto& e : std::filesystem::directory_iterator(folder)) file = e.path();
    ASSERT_FALSE(file.empty());
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(engine::Platform::readFile(file, bytes, error)) << error;
    engine::Texture shared;
    ASSERT_TRUE(engine::Texture::decode(bytes, shared, error)) << error;
    keep(shared, "shared-file");
    EXPECT_EQ(shared.width(), 512);
    EXPECT_EQ(shared.height(), 512);
    EXPECT_GT(spread(shared.pixel(256, 240)), 0.2f) << "the ball in the middle, in colour";
    bool opaque = true;
    for (int y = 0; y < 512; y += 16)
        for (int x = 0; x < 512; x += 16) opaque = opaque && shared.pixel(x, y).a == 1.0f;
    EXPECT_TRUE(opaque);
    (void)told;
    EXPECT_EQ(engine::LogCapture::instance().errors(), 0u)
        << engine::LogCapture::instance().lastError();
}

} // namespace
