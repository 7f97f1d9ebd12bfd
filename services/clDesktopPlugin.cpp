/*
 * Answers the game's calls to its Android plugin and Android classes on the desktop, matching each
 * call by method name. clDesktopPlugin returns locale and settings values at once, while the
 * network check runs on a detached thread that shares atomics with the main thread, so a caller
 * gets the previous result. clDesktopAndroidShell keeps intents under integer handles: the game
 * creates one, fills in its action, type and extras through further calls, then starts it, which
 * passes the picture to clDesktopShare. In both classes call() returns false just for a method
 * name it does not know.
 */
#include "services/clDesktopPlugin.h"

#include <cerrno>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "services/clAndroidTools.h"
#include "services/clDesktopShare.h"
#include "services/clSettings.h"

namespace {

// Bounds the wait for one address, not the whole check: a host with three silent addresses can
// take about 4.5 seconds, plus the name lookup, which has no limit here.
constexpr int cCONNECT_TIMEOUT_MS = 1500;

// One TCP connect to any address of the host, each bounded by the timeout. Runs off the main
// thread: it must not log (the log is the main thread's).
bool reachable(const std::string& aHost, const std::string& aPort) {
    addrinfo hints{};
    // Both IPv4 and IPv6 addresses are wanted; the port is digits already, so no service name is
    // looked up.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (getaddrinfo(aHost.c_str(), aPort.c_str(), &hints, &list) != 0) return false;
    bool ok = false;
    for (addrinfo* a = list; a && !ok; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        // A machine may lack one address family, so a failed socket moves on to the next address
        // instead of ending the check.
        if (fd < 0) continue;
        const int flags = fcntl(fd, F_GETFL, 0);
        // Without non-blocking mode connect() would wait for the system's own, much longer timeout
        // and the poll below would have no say.
        if (flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0) {
            if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
                ok = true;
            } else if (errno == EINPROGRESS) {
                pollfd p{fd, POLLOUT, 0};
                int n;
                // A signal can interrupt the wait without telling anything about the connection,
                // so the poll starts again with the full timeout.
                do n = poll(&p, 1, cCONNECT_TIMEOUT_MS);
                while (n < 0 && errno == EINTR);
                // A refused connection also wakes the poll, so being writable is not enough:
                // SO_ERROR tells success (0) from failure. On a timeout n is 0 and the address
                // counts as unreachable.
                int error = 0;
                socklen_t length = sizeof error;
                ok = n == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
                     error == 0;
            }
        }
        // Closed on success too: the completed connect is the whole test and no data is sent.
        close(fd);
    }
    freeaddrinfo(list);
    return ok;
}

// A missing argument or one of another type reads as an empty string, so callers need no checks of
// their own.
std::string text(const std::vector<engine::NativeValue>& aArgs, std::size_t aIndex) {
    if (aIndex >= aArgs.size()) return {};
    const std::string* s = std::get_if<std::string>(&aArgs[aIndex]);
    return s ? *s : std::string();
}

} // namespace

clDesktopPlugin::clDesktopPlugin(engine::Platform& aPlatform) : pPlatform(aPlatform) {}

bool clDesktopPlugin::call(std::string_view method, const std::vector<engine::NativeValue>& args,
                           engine::NativeValue& result) {
    (void)args; // the activity: the desktop has only the one window
    // Methods without a value, such as the social page, leave this empty result and still return
    // true.
    result = std::monostate{};
    if (method == clAndroidTools::cMETHOD_IS_CONNECTED) {
        result = mIsConnected();
    } else if (method == clAndroidTools::cMETHOD_LANGUAGE_CODE) {
        result = engine::Platform::localeLanguage();
    } else if (method == clAndroidTools::cMETHOD_COUNTRY_CODE) {
        result = engine::Platform::localeCountry();
    } else if (method == clAndroidTools::cMETHOD_LEADERBOARD_ID) {
        result = clSettings::mAndroidLeaderboardId();
    } else if (method == clAndroidTools::cMETHOD_SOCIAL_PAGE) {
        // The address comes from a settings file that anyone may replace; the browser opener
        // would run whatever a non-web address names.
        const std::string& page = clSettings::mSocialAppPage();
        if (clDesktopShare::mIsWebAddress(page))
            pPlatform.openLink(page);
        else
            engine::logError("clDesktopPlugin: the social page \"" + page +
                             "\" is not an http or https address; not opened");
    } else if (method == clAndroidTools::cMETHOD_INTERSTITIAL) {
        engine::log("clDesktopPlugin: the plugin's interstitial would show now");
    } else {
        return false;
    }
    return true;
}

// Counts finished threads; a malformed address starts none and does not raise it.
std::uint32_t clDesktopPlugin::mCompletedChecks() const {
    return pCheck->pCompleted.load();
}

// Splits at the last colon, so "[::1]:80" gives host "::1" and port "80". The outputs are written
// only on success.
bool clDesktopPlugin::mSplitAddress(const std::string& aAddress, std::string& aHost,
                                    std::string& aPort) {
    const std::size_t colon = aAddress.rfind(':');
    // Refuses "host", ":80" and "host:", so both parts hold at least one character from here on.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= aAddress.size()) return false;
    std::string host = aAddress.substr(0, colon);
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        return false; // a bare v6 address: the port cannot be told apart
    }
    const std::string port = aAddress.substr(colon + 1);
    // At most five digits keeps stoi from overflowing: 99999 still converts, and the range check
    // then refuses it.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    const int number = std::stoi(port);
    if (number < 1 || number > 65535) return false;
    aHost = std::move(host);
    aPort = port;
    return true;
}

bool clDesktopPlugin::mIsConnected() {
    const bool last = pCheck->pResult.load();
    // exchange() tests and claims the flag in one step, so one check runs at a time. The first
    // call of all returns false, since no check has finished yet.
    if (pCheck->pRunning.exchange(true)) return last;
    const std::string& address = clSettings::mNetworkCheckAddress();
    std::string host, port;
    if (!mSplitAddress(address, host, port)) {
        // The game may ask again and again; the same bad address is logged once, and a different
        // bad one is logged anew.
        if (pReportedAddress != address) {
            engine::logError("clDesktopPlugin: the network-check address \"" + address +
                             "\" is not host:port");
            pReportedAddress = address;
        }
        pCheck->pResult = false;
        // No thread was started to release the flag, so it is released here; otherwise a corrected
        // address would not be tried.
        pCheck->pRunning = false;
        return false;
    }
    try {
        // Detached: a slow name lookup must not hold up quitting either; the thread owns its
        // share of the state.
        std::thread([check = pCheck, host, port] {
            // The flag is cleared last, so the next check cannot start, and store its result,
            // before this one has stored its own.
            check->pResult = reachable(host, port);
            ++check->pCompleted;
            check->pRunning = false;
        }).detach();
    } catch (const std::system_error& e) {
        engine::logError(std::string("clDesktopPlugin::mIsConnected -> Exception: ") + e.what());
        // The thread could not be started, so nothing else would clear the flag and later calls
        // would be stuck on the old answer.
        pCheck->pRunning = false;
    }
    return last;
}

// [SECTION] The phone's own classes

clDesktopAndroidShell::clDesktopAndroidShell(engine::Platform& aPlatform) : pPlatform(aPlatform) {}

// Finds the intent whose handle is the first argument, or logs and returns null. Callers then skip
// their work, yet call() still returns true because the method itself is known.
clDesktopAndroidShell::stIntent*
clDesktopAndroidShell::mIntent(const std::vector<engine::NativeValue>& aArgs) {
    const int* handle = aArgs.empty() ? nullptr : std::get_if<int>(&aArgs[0]);
    auto it = handle ? pIntents.find(*handle) : pIntents.end();
    if (it == pIntents.end()) {
        engine::logError("clDesktopAndroidShell: not an intent of ours");
        return nullptr;
    }
    return &it->second;
}

bool clDesktopAndroidShell::call(std::string_view method,
                                 const std::vector<engine::NativeValue>& args,
                                 engine::NativeValue& result) {
    result = std::monostate{};
    if (method == clAndroidTools::cINTENT_NEW) {
        // Handles count up from 1: the first intent gets 1 and the next one 2.
        pIntents[pNextHandle] = {};
        result = pNextHandle++;
    } else if (method == clAndroidTools::cINTENT_ACTION_SEND) {
        result = std::string(cACTION_SEND);
    } else if (method == clAndroidTools::cINTENT_EXTRA_STREAM) {
        result = std::string(cEXTRA_STREAM);
    } else if (method == clAndroidTools::cINTENT_EXTRA_TEXT) {
        result = std::string(cEXTRA_TEXT);
    } else if (method == clAndroidTools::cINTENT_EXTRA_SUBJECT) {
        result = std::string(cEXTRA_SUBJECT);
    } else if (method == clAndroidTools::cINTENT_SET_ACTION) {
        if (stIntent* i = mIntent(args)) i->pAction = text(args, 1);
    } else if (method == clAndroidTools::cINTENT_PUT_EXTRA) {
        if (stIntent* i = mIntent(args)) i->pExtras[text(args, 1)] = text(args, 2);
    } else if (method == clAndroidTools::cINTENT_SET_TYPE) {
        if (stIntent* i = mIntent(args)) i->pType = text(args, 1);
    } else if (method == clAndroidTools::cURI_PARSE) {
        // An address stands for itself here.
        result = text(args, 0);
    } else if (method == clAndroidTools::cACTIVITY_START) {
        if (const stIntent* i = mIntent(args)) result = mStart(*i);
    } else {
        return false;
    }
    return true;
}

bool clDesktopAndroidShell::mStart(const stIntent& aIntent) {
    constexpr std::string_view cFILE = "file://";
    auto stream = aIntent.pExtras.find(cEXTRA_STREAM);
    // An intent whose action was not set is refused too, as its action is empty. The prefix must
    // stand at the very start of the stream.
    if (aIntent.pAction != cACTION_SEND || stream == aIntent.pExtras.end() ||
        stream->second.rfind(cFILE, 0) != 0) {
        engine::logError("clDesktopAndroidShell: the desktop starts only send requests of a file");
        return false;
    }
    return clDesktopShare::mDeliver(pPlatform, stream->second.substr(cFILE.size()));
}
