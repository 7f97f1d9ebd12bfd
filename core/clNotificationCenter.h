#pragma once
// Name-keyed observer lists. A component registers for a notification name; anyone posts by name
// with a sender and optional data; every live observer of that name gets the record in its
// handler of the same name, synchronously and in registration order.
//
// Handlers are reached through a per-class table from name to member function:
//   class clSubMain : public engine::Component, public clNotifiable {
//       bool mNotify(const clNotification& n) override { return mDispatch(*this, n, cHandlers); }
//       static constexpr tNotificationHandler<clSubMain> cHandlers[] = {
//           {"NTF_BTN_PLAY", &clSubMain::NTF_BTN_PLAY}, ... };
//   };
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

using tNotificationValue = std::variant<std::monostate, bool, int, float, std::string>;
using tNotificationData = std::map<std::string, tNotificationValue, std::less<>>;

// The record handed to a handler.
class clNotification {
public:
    clNotification(engine::Component* aSender, std::string aName)
        : pSender(aSender), pName(std::move(aName)) {}
    clNotification(engine::Component* aSender, std::string aName, tNotificationData aData)
        : pSender(aSender), pName(std::move(aName)), pData(std::move(aData)), pHasData(true) {}

    engine::Ref<engine::Component> pSender; // who posted it
    std::string pName;
    tNotificationData pData; // empty unless posted with data
    bool pHasData = false;

    // A value from pData; the fallback when absent or of another kind.
    template <class T>
    T mGet(std::string_view aKey, T aFallback = {}) const {
        auto it = pData.find(aKey);
        if (it == pData.end()) return aFallback;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : aFallback;
    }
};

// What a component needs to receive notifications.
class clNotifiable {
public:
    virtual ~clNotifiable() = default;
    // Delivers the record to the handler of its name; false when this class has none.
    virtual bool mNotify(const clNotification& aNotification) = 0;
};

template <class T>
struct tNotificationHandler {
    std::string_view pName;
    void (T::*pHandler)(const clNotification&);
};

// Finds the handler of the notification's name in a class's table and calls it.
template <class T, std::size_t N>
bool mDispatch(T& aSelf, const clNotification& aNotification,
               const tNotificationHandler<T> (&aTable)[N]) {
    for (const auto& entry : aTable)
        if (entry.pName == aNotification.pName) {
            (aSelf.*entry.pHandler)(aNotification);
            return true;
        }
    return false;
}

class clNotificationCenter : public engine::Component {
public:
    // The current center; made on a new "Notification Center" object on first use.
    static clNotificationCenter& Instance();
    static bool HasInstance() { return static_cast<bool>(pInstance); }

    static void AddObserver(engine::Component& aObserver, std::string_view aName);
    static void RemoveObserver(engine::Component& aObserver, std::string_view aName);
    static void PostNotification(engine::Component* aSender, std::string_view aName);
    static void PostNotification(engine::Component* aSender, std::string_view aName,
                                 tNotificationData aData);
    static void PostNotification(const clNotification& aNotification);

    // Observers of a name, live or not yet swept (for tests and the state summary).
    std::size_t mObserverCount(std::string_view aName) const;
    bool mHasList(std::string_view aName) const {
        return pNotifications.find(aName) != pNotifications.end();
    }

    void onApplicationQuit() override;
    void onDestroy() override;

private:
    static inline engine::Ref<clNotificationCenter> pInstance;
    std::map<std::string, std::vector<engine::Ref<engine::Component>>, std::less<>> pNotifications;
};
