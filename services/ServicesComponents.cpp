/*
 * Adds the services' component types to the registry and, when the platform is of the Android
 * kind, installs the objects that answer its native plugin calls.
 */
#include "services/ServicesComponents.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/templates/ComponentRegistry.h"
#include "services/clAdManager.h"
#include "services/clAndroidTools.h"
#include "services/clDesktopPlugin.h"
#include "services/clGameCenter.h"
#include "services/clIAPManager.h"
#include "services/clNewsManager.h"
#include "services/clNewsfeed.h"
#include "services/clSettings.h"

void registerServicesComponents(engine::ComponentRegistry& aRegistry) {
    aRegistry.add<clIAPManager>("clIAPManager");
    aRegistry.add<clAdManager>("clAdManager");
    aRegistry.add<clAdsCover>("clAdsCover");
    aRegistry.add<clLeaderboardView>("clLeaderboardView");
    aRegistry.add<clNewsManager>("clNewsManager");
    aRegistry.add<clNewsfeed>("clNewsfeed");
    aRegistry.add<clPopupNewsfeed>("clPopupNewsfeed");
}

void installNativePlugin(engine::Platform& aPlatform) {
    if (aPlatform.kind() != engine::PlatformKind::Android) return;
    // The name comes from the loaded settings; without it nothing is installed, not even the shell
    // for the phone classes.
    const std::string& className = clSettings::mNativePluginClass();
    if (className.empty()) {
        engine::logError("installNativePlugin: the settings name no native plugin class");
        return;
    }
    aPlatform.setNativePlugin(className, std::make_shared<clDesktopPlugin>(aPlatform));
    // One shell object is shared by the intent, URI and player activity classes, so calls on any
    // of them reach the same instance. The activity class is optional and is skipped when its name
    // is empty.
    auto shell = std::make_shared<clDesktopAndroidShell>(aPlatform);
    aPlatform.setNativePlugin(clAndroidTools::cINTENT_CLASS, shell);
    aPlatform.setNativePlugin(clAndroidTools::cURI_CLASS, shell);
    if (!clSettings::mPlayerActivityClass().empty())
        aPlatform.setNativePlugin(clSettings::mPlayerActivityClass(), shell);
}
