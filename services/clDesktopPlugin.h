#pragma once
// The desktop's stand-in for the maker's native plugin, so that the desktop build can play the
// Android build (--platform android) with every plugin call answered for real where it can be:
// the network check connects, the locale is the desktop's, the social page opens in the browser.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/platform/Platform.h"

class clDesktopPlugin : public engine::NativePlugin {
public:
    // Lives no longer than aPlatform (which holds it).
    explicit clDesktopPlugin(engine::Platform& aPlatform);

    bool call(std::string_view method, const std::vector<engine::NativeValue>& args,
              engine::NativeValue& result) override;

    // Network checks finished so far.
    std::uint32_t mCompletedChecks() const;

    // "host:port" or "[v6 address]:port"; false when it is neither.
    static bool mSplitAddress(const std::string& aAddress, std::string& aHost, std::string& aPort);

private:
    // The last answer, and a new check in the background when none is running: a frame never
    // waits for a name lookup or a connect.
    bool mIsConnected();

    struct stCheck {
        std::atomic<bool> pRunning{false};
        std::atomic<bool> pResult{false}; // of the last completed check
        std::atomic<std::uint32_t> pCompleted{0};
    };

    engine::Platform& pPlatform;
    // Shared with the check's thread, which may outlive the plugin on the way out.
    std::shared_ptr<stCheck> pCheck = std::make_shared<stCheck>();
    std::string pReportedAddress; // the bad address already reported, to say it once
};

// The desktop's stand-in for the phone's own classes that the game's send request is built
// from (the intent, the address parser and the player activity), installed under their names
// beside the plugin. Starting a send request of a picture shares it the desktop way.
class clDesktopAndroidShell : public engine::NativePlugin {
public:
    // The intent's static field values, as the phone has them.
    static constexpr const char* cACTION_SEND = "android.intent.action.SEND";
    static constexpr const char* cEXTRA_STREAM = "android.intent.extra.STREAM";
    static constexpr const char* cEXTRA_TEXT = "android.intent.extra.TEXT";
    static constexpr const char* cEXTRA_SUBJECT = "android.intent.extra.SUBJECT";

    explicit clDesktopAndroidShell(engine::Platform& aPlatform);

    bool call(std::string_view method, const std::vector<engine::NativeValue>& args,
              engine::NativeValue& result) override;

    struct stIntent {
        std::string pAction;
        std::map<std::string, std::string> pExtras;
        std::string pType;
    };
    // The intents made so far, by handle.
    const std::map<int, stIntent>& mIntents() const { return pIntents; }

private:
    stIntent* mIntent(const std::vector<engine::NativeValue>& aArgs);
    // A send request of a "file://" picture goes to the pictures folder; anything else is
    // refused with an error line.
    bool mStart(const stIntent& aIntent);

    engine::Platform& pPlatform;
    std::map<int, stIntent> pIntents;
    int pNextHandle = 1;
};
