#pragma once
// The desktop's stand-in for the maker's native plugin, so that the desktop build can play the
// Android build (--platform android) with every plugin call answered for real where it can be:
// the network check connects, the locale is the desktop's, the social page opens in the browser.
#include <atomic>
#include <cstdint>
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
