/*
 * Takes the texts of a local notification and does nothing with them yet: each platform's branch
 * just leaves the switch.
 */
#include "services/clToolsWrapper.h"

#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"

void clToolsWrapper::mAddNotification(const std::string& aTitle, const std::string& aBody,
                                      const std::string& aCancelLabel,
                                      const std::string& aFirstLabel,
                                      const std::string& aSecondLabel) {
    (void)aTitle;
    (void)aBody;
    (void)aCancelLabel;
    (void)aFirstLabel;
    (void)aSecondLabel;
    engine::Scene* scene = engine::Scene::current();
    // Without a scene and its systems there is no platform to ask, so the call returns before
    // platform() is reached.
    if (!scene || !scene->hasSystems()) return;
    // Each platform's branch is where its notification call goes; none has one yet.
    switch (scene->platform().kind()) {
    case engine::PlatformKind::Android:
    case engine::PlatformKind::IOS:
    case engine::PlatformKind::Desktop:
        break;
    }
}
