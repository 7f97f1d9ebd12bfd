/*
 * Keeps a list of observer references for each notification name, inside one component that is
 * made on first use. The static add, remove and post calls reach it through Instance(). A post
 * finds the list by name, walks it in order and offers the record to the notifiable components on
 * each observer's object. Observers that died without being removed are noticed during that walk
 * and swept out after it.
 */
#include "core/clNotificationCenter.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

// When no center exists, a current scene must, since the new object is created in it.
clNotificationCenter& clNotificationCenter::Instance() {
    if (!pInstance) {
        engine::Scene* scene = engine::Scene::current();
        engine::SceneObject& o = scene->createObject("Notification Center");
        pInstance = engine::Ref<clNotificationCenter>(&o.addComponent<clNotificationCenter>());
    }
    return *pInstance;
}

void clNotificationCenter::AddObserver(engine::Component& aObserver, std::string_view aName) {
    if (aName.empty()) {
        engine::log("Null name specificed for notification in AddObserver.");
        return;
    }
    auto& lists = Instance().pNotifications;
    auto it = lists.find(aName);
    if (it == lists.end())
        it = lists.emplace(std::string(aName), std::vector<engine::Ref<engine::Component>>{}).first;
    const engine::Ref<engine::Component> ref(&aObserver);
    // Adding the same component twice under a name keeps one entry, so one removal is enough to
    // undo it.
    if (std::find(it->second.begin(), it->second.end(), ref) == it->second.end())
        it->second.push_back(ref);
}

void clNotificationCenter::RemoveObserver(engine::Component& aObserver, std::string_view aName) {
    auto& lists = Instance().pNotifications;
    auto it = lists.find(aName);
    if (it == lists.end()) return;
    std::erase(it->second, engine::Ref<engine::Component>(&aObserver));
    // A name whose last observer is removed loses its list, so a later post to it takes the "not
    // found" path.
    if (it->second.empty()) lists.erase(it);
}

void clNotificationCenter::PostNotification(engine::Component* aSender, std::string_view aName) {
    PostNotification(clNotification(aSender, std::string(aName)));
}

void clNotificationCenter::PostNotification(engine::Component* aSender, std::string_view aName,
                                            tNotificationData aData) {
    PostNotification(clNotification(aSender, std::string(aName), std::move(aData)));
}

void clNotificationCenter::PostNotification(const clNotification& aNotification) {
    if (aNotification.pName.empty()) {
        engine::log("Null name sent to PostNotification.");
        return;
    }
    auto& lists = Instance().pNotifications;
    auto it = lists.find(aNotification.pName);
    if (it == lists.end()) {
        engine::log("Notify list not found in PostNotification: " + aNotification.pName);
        return;
    }
    // Walk the live list: a handler may post again (delivered at once, nested), but must not
    // change this name's observers.
    std::vector<engine::Ref<engine::Component>> gone;
    const std::string name = aNotification.pName;
    for (std::size_t i = 0; i < lists[name].size(); ++i) {
        const engine::Ref<engine::Component> observer = lists[name][i];
        engine::Component* c = observer.get();
        if (!c) {
            // Dead entries are only noted here. Erasing slot 1 of 3 now would move the third entry
            // into slot 1 while i goes on to 2, and that observer would be missed.
            gone.push_back(observer);
            continue;
        }
        // Every component of the observer's object that has a handler of this name.
        const auto& components = c->object().components();
        for (std::size_t k = 0; k < components.size(); ++k)
            if (auto* n = dynamic_cast<clNotifiable*>(components[k]);
                n && !components[k]->destroying())
                n->mNotify(aNotification);
    }
    auto after = lists.find(name);
    if (after == lists.end()) return;
    // Each entry is searched for again, because a nested post of the same name may have swept it
    // already. An emptied list stays in the map, unlike after RemoveObserver.
    for (const auto& g : gone) {
        auto& list = after->second;
        auto at = std::find(list.begin(), list.end(), g);
        if (at != list.end()) list.erase(at);
    }
}

std::size_t clNotificationCenter::mObserverCount(std::string_view aName) const {
    auto it = pNotifications.find(aName);
    return it == pNotifications.end() ? 0 : it->second.size();
}

void clNotificationCenter::onApplicationQuit() {
    pInstance.reset();
}

void clNotificationCenter::onDestroy() {
    // The comparison protects a newer center: after a quit has emptied the reference, another may
    // have been made before this one is destroyed.
    if (pInstance.get() == this) pInstance.reset();
}
